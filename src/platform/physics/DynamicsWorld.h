#pragma once

#include <btBulletDynamicsCommon.h>

/// Bullet's discrete world without the per-step prediction its continuous collision makes for
/// convex bodies only: ours are compounds (or empty) and sweep in the PhysicsWorld instead.
/// With `fast` (the default) it also leaves out work whose result it knows: damping that
/// multiplies by one, and the virtual calls of a compound body's bounds.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// Whether the step leaves out work that cannot change a bit (true, the default).
    bool fast() const { return fast_; }
    void setFast(bool value) { fast_ = value; }
    /// A compound's world bounds (m) at `frame`: the bits of Bullet's getAabb.
    static void CompoundBounds(const btCompoundShape& compound, const btTransform& frame, btVector3& low, btVector3& high);
    /// Every active object's broadphase bounds, as Bullet's pass sets them.
    void updateAabbs() override;

protected:
    void createPredictiveContacts(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;

private:
    bool UpdateBodyBounds(btCollisionObject& object);

    bool fast_ = true;
};
