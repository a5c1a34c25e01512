#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btPersistentManifold;

/// Contacts of a box with one triangle of a mesh by separating axes: the axis of least
/// overlap gives the normal and depth, and the touching faces clipped to each other give the
/// points. Bullet's general convex pair test (GJK, then EPA when the cores overlap) answers
/// the same question at many times the price, one point a step.
class BoxTriangleCollision : public btCollisionAlgorithm {
public:
    /// At most this many points for one box and one triangle (a triangle cut by a rectangle).
    static constexpr int kMaxPoints = 7;

    /// What the contact test finds, in the box's frame.
    struct Contact {
        btVector3 normal;              ///< unit, from the triangle towards the box
        int count = 0;                 ///< points found (0: apart by more than the reach)
        btVector3 points[kMaxPoints];  ///< on the triangle's surface (m)
        btScalar depths[kMaxPoints];   ///< along the normal to the box; below 0 when they overlap (m)
    };

    /// Makes the algorithm for a box (body 0) against a triangle (body 1).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* box,
                                                       const btCollisionObjectWrapper* triangle) override;
    };

    BoxTriangleCollision(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* box,
                         const btCollisionObjectWrapper* triangle);
    ~BoxTriangleCollision() override;

    /// The contact of the box of half extents `half` (m) round its frame's origin with the
    /// triangle `corners` (same frame) thickened by `margin`, for points no further apart
    /// than `reach` (m).
    static void Find(const btVector3& half, const btVector3 corners[3], btScalar margin, btScalar reach,
                     Contact& contact);

    void processCollision(const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* triangle,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
};
