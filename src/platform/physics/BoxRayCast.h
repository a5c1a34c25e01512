#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

/// Ray casts against boxes, and bodies made of boxes, answered exactly. Bullet's ray test for
/// convex shapes is an iterative cast that, on long rays, may report a hit up to a metre off
/// a box's side; a slab test is exact and cheaper.
class BoxRayCast {
public:
    /// Offers `callback` the hits of the segment `from`→`to` (world, m) with `object`, child by
    /// child, as Bullet's rayTestSingle reports them (world normal, compound child index).
    /// False, with nothing offered, when the object's shape is not a box or a compound of
    /// boxes: the caller asks Bullet then.
    static bool Cast(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                     btCollisionWorld::RayResultCallback& callback);
    /// Where the segment `from`→`to` (in the box's frame, m) enters the box of `half` extents
    /// about the origin: the fraction of the segment and the face's outward normal; false when it
    /// misses, starts inside, or meets it only beyond `reach` (0..1).
    static bool Enter(const btVector3& from, const btVector3& to, const btVector3& half, btScalar reach,
                      btScalar& fraction, btVector3& normal);
};
