#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>

/// Bullet's discrete world without the per-step prediction its continuous collision makes for
/// convex bodies only: ours are compounds (or empty) and sweep in the PhysicsWorld instead.
/// With `fast` (the default) it also leaves out work whose result it knows: damping that
/// multiplies by one, the virtual calls of a compound body's bounds, working out a body's
/// rotation from its basis a second time in a step, and the solver's setup for a step that
/// holds no contact point and no joint (each body then only takes its forces).
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// Whether the step leaves out work that cannot change a bit (true, the default).
    bool fast() const { return fast_; }
    void setFast(bool value) { fast_ = value; }
    /// A compound's world bounds (m) at `frame`: the bits of Bullet's getAabb.
    static void CompoundBounds(const btCompoundShape& compound, const btTransform& frame, btVector3& low,
                               btVector3& high);
    /// Every active object's broadphase bounds, as Bullet's pass sets them.
    void updateAabbs() override;
    /// Bullet's solve, or for a step with nothing to solve each body's forces as its solver
    /// would add them, to the bit.
    void solveConstraints(btContactSolverInfo& info) override;
    /// Steps whose solve found nothing to solve, so far (for benchmarks and tests).
    long long freeSteps() const { return freeSteps_; }
    /// sin and cos of `angle` (radians) in one call: the bits of btSin and btCos.
    static void SineCosine(btScalar angle, btScalar& sine, btScalar& cosine) { ::sincosf(angle, &sine, &cosine); }
    /// Bullet's integration of a pose over `seconds` (btTransformUtil::integrateTransform, to
    /// the bit), given the rotation of `current`'s basis.
    static void Integrate(const btTransform& current, const btQuaternion& rotation, const btVector3& linear,
                          const btVector3& angular, btScalar seconds, btTransform& predicted);

protected:
    void createPredictiveContacts(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    bool UpdateBodyBounds(btCollisionObject& object);
    bool AnyConvexBody() const;
    btQuaternion RotationOf(int index) const;
    bool NothingToSolve() const;
    void ApplyForces(const btContactSolverInfo& info);

    bool fast_ = true;
    long long freeSteps_ = 0;
    // Each moving body's basis when the step began, and its rotation (by index in m_nonStaticRigidBodies).
    btAlignedObjectArray<btMatrix3x3> bases_;
    btAlignedObjectArray<btQuaternion> rotations_;
};
