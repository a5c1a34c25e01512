/*
 * Casts a segment against a box, or a compound of boxes, with a slab test. Cast first checks that
 * the whole shape qualifies, then CastBox moves the segment into each box's frame, asks Enter for
 * the hit and offers it to the callback in world terms. Positions along the ray are fractions of
 * the segment, not metres.
 */
#include "platform/physics/BoxRayCast.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

// Cuts the segment by the pair of planes on each axis and keeps the overlap. With half extents of
// 1, going from (-3, 0, 0) to (1, 0, 0) enters x at 2/4 = 0.5 and leaves at 1, so the fraction is
// 0.5 and the normal (-1, 0, 0).
bool BoxRayCast::Enter(const btVector3& from, const btVector3& to, const btVector3& half, btScalar reach,
                       btScalar& fraction, btVector3& normal) {
    const btVector3 dir = to - from;
    btScalar enter = 0, leave = reach;
    int face = -1;
    for (int a = 0; a < 3; ++a) {
        // Parallel to these faces: there is nothing to divide by, and the segment misses unless it
        // already runs between them.
        if (dir[a] == 0) {
            if (from[a] < -half[a] || from[a] > half[a]) return false;
            continue;
        }
        const btScalar inverse = btScalar(1) / dir[a];
        btScalar near = (-half[a] - from[a]) * inverse, far = (half[a] - from[a]) * inverse;
        if (near > far) std::swap(near, far);
        // The last axis to be entered is the face that is hit. No axis passes 0 when the start is
        // inside, which leaves face at -1.
        if (near > enter) enter = near, face = a;
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    // A ray starting inside a box does not see it, as with Bullet's convex ray test.
    if (face < 0) return false;
    fraction = enter;
    normal.setZero();
    normal[face] = dir[face] > 0 ? -1 : 1;
    return true;
}

namespace {
// A compound nested in a compound is refused. An empty one passes, so Cast returns true with no
// hits offered.
bool AllBoxes(const btCollisionShape& shape) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) return true;
    if (!shape.isCompound()) return false;
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    return true;
}

// One box at `frame`; `child` is its index in a compound, or -1 for a lone box.
void CastBox(const btCollisionObject& object, const btBoxShape& box, const btTransform& frame, int child,
             const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback) {
    btScalar fraction;
    btVector3 normal;
    // A rigid transform keeps proportions, so the fraction found in the box's frame also holds in
    // the world. Hits no nearer than the callback's current closest are dropped.
    if (!BoxRayCast::Enter(frame.invXform(from), frame.invXform(to), box.getHalfExtentsWithMargin(),
                           callback.m_closestHitFraction, fraction, normal) ||
        !(fraction < callback.m_closestHitFraction))
        return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    btCollisionWorld::LocalRayResult hit(&object, child < 0 ? nullptr : &info, frame.getBasis() * normal, fraction);
    // True tells Bullet that the normal is already in world space, as the basis has just turned
    // it.
    callback.addSingleResult(hit, true);
}
}  // namespace

bool BoxRayCast::Cast(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                      btCollisionWorld::RayResultCallback& callback) {
    const btCollisionShape& shape = *object.getCollisionShape();
    if (!AllBoxes(shape)) return false;
    const btTransform& world = object.getWorldTransform();
    if (!shape.isCompound()) {
        CastBox(object, static_cast<const btBoxShape&>(shape), world, -1, from, to, callback);
        return true;
    }
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        CastBox(object, *static_cast<const btBoxShape*>(compound.getChildShape(i)), world * compound.getChildTransform(i),
                i, from, to, callback);
    return true;
}
