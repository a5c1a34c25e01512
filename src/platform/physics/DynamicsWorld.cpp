#include "platform/physics/DynamicsWorld.h"

#include "platform/physics/PhysicsWorld.h"

#include <cstring>
#include <emmintrin.h>

namespace {
// Reads the local bounds Bullet's compound keeps to itself.
struct CompoundPeek : btCompoundShape {
    static const btVector3& Low(const btCompoundShape& c) { return c.*(&CompoundPeek::m_localAabbMin); }
    static const btVector3& High(const btCompoundShape& c) { return c.*(&CompoundPeek::m_localAabbMax); }
};

// Bullet's damping multiplies the velocities by pow(1 - damping, dt): by exactly one, which
// leaves every bit as it was, when a body has none. Our bodies never take Bullet's additional
// damping (which it keeps to itself).
bool Undamped(const btRigidBody& body) {
    return body.getLinearDamping() == 0 && body.getAngularDamping() == 0 &&
           body.getUserIndex2() == PhysicsWorld::kBodyObject;
}
// btTransformAabb with the three rows' sums side by side in lanes, each lane's products
// taken and added in the order of Bullet's dot products (and its fourth lane zero, as there).
void TransformAabb(const btVector3& localLow, const btVector3& localHigh, btScalar margin, const btTransform& frame,
                   btVector3& low, btVector3& high) {
    btVector3 half = btScalar(0.5) * (localHigh - localLow);
    half += btVector3(margin, margin, margin);
    const btVector3 middle = btScalar(0.5) * (localHigh + localLow);
    const btMatrix3x3& basis = frame.getBasis();
    __m128 x = _mm_loadu_ps(&basis[0].x()), y = _mm_loadu_ps(&basis[1].x()), z = _mm_loadu_ps(&basis[2].x());
    __m128 w = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(x, y, z, w);  // now the basis' columns
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 center =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(middle.x())), _mm_mul_ps(y, _mm_set1_ps(middle.y()))),
                              _mm_mul_ps(z, _mm_set1_ps(middle.z()))),
                   _mm_loadu_ps(&frame.getOrigin().x()));
    const __m128 extent = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(half.x()), _mm_and_ps(x, magnitude)),
                                                _mm_mul_ps(_mm_set1_ps(half.y()), _mm_and_ps(y, magnitude))),
                                     _mm_mul_ps(_mm_set1_ps(half.z()), _mm_and_ps(z, magnitude)));
    const __m128 three = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    _mm_storeu_ps(low.m_floats, _mm_and_ps(_mm_sub_ps(center, extent), three));
    _mm_storeu_ps(high.m_floats, _mm_and_ps(_mm_add_ps(center, extent), three));
}
// q1 * q2 with the four sums side by side in lanes, each added in the order of Bullet's
// (a subtraction is the addition of the negated product, to the bit).
btQuaternion Product(const btQuaternion& q1, const btQuaternion& q2) {
    const __m128 a = _mm_loadu_ps(&q1.x()), b = _mm_loadu_ps(&q2.x()), last = _mm_set_ps(-0.0f, 0, 0, 0);
    const __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3)), b);
    const __m128 t2 = _mm_mul_ps(_mm_xor_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 2, 1, 0)), last),
                                 _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 3, 3, 3)));
    const __m128 t3 = _mm_mul_ps(_mm_xor_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 2, 1)), last),
                                 _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 0, 2)));
    const __m128 t4 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 1, 0, 2)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 0, 2, 1)));
    alignas(16) float r[4];
    _mm_store_ps(r, _mm_sub_ps(_mm_add_ps(_mm_add_ps(t1, t2), t3), t4));
    return {r[0], r[1], r[2], r[3]};
}

}  // namespace

bool DynamicsWorld::AnyConvexBody() const {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->getCollisionShape()->isConvex()) return true;
    return false;
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    if (AnyConvexBody()) return btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    // What Bullet's pass leaves when it finds no convex body to sweep.
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
}

// Bullet's pass, damping only the bodies that have some.
void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    if (!fast_) return btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
    bases_.resize(m_nonStaticRigidBodies.size());
    rotations_.resize(m_nonStaticRigidBodies.size());
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        bases_[i] = body.getWorldTransform().getBasis();
        rotations_[i] = body.getWorldTransform().getRotation();
        if (body.isStaticOrKinematicObject()) continue;
        if (!Undamped(body)) body.applyDamping(timeStep);
        Integrate(body.getWorldTransform(), rotations_[i], body.getLinearVelocity(), body.getAngularVelocity(), timeStep,
                  body.getInterpolationWorldTransform());
    }
}

// The rotation of body `index`'s basis: the one from the step's start unless the solver's
// push turned the body since.
btQuaternion DynamicsWorld::RotationOf(int index) const {
    const btMatrix3x3& basis = m_nonStaticRigidBodies[index]->getWorldTransform().getBasis();
    if (index < bases_.size()) {
        const btMatrix3x3& then = bases_[index];
        bool same = true;
        for (int r = 0; r < 3; ++r)
            same = same && std::memcmp(&basis[r].x(), &then[r].x(), 3 * sizeof(btScalar)) == 0;
        if (same) return rotations_[index];
    }
    btQuaternion rotation;
    basis.getRotation(rotation);
    return rotation;
}

// Bullet's pass for bodies its continuous collision leaves alone (it sweeps convex ones only).
void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    if (!fast_ || m_applySpeculativeContactRestitution || AnyConvexBody())
        return btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setHitFraction(1.0f);
        if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
        Integrate(body.getWorldTransform(), RotationOf(i), body.getLinearVelocity(), body.getAngularVelocity(), timeStep,
                  predicted);
        body.proceedToTransform(predicted);
    }
}

void DynamicsWorld::Integrate(const btTransform& current, const btQuaternion& rotation, const btVector3& linear,
                              const btVector3& angular, btScalar seconds, btTransform& predicted) {
    predicted.setOrigin(current.getOrigin() + linear * seconds);
    // The exponential map, its angle limited, with Taylor's sinc for small angles.
    btScalar angle = 0;
    if (const btScalar angle2 = angular.length2(); angle2 > SIMD_EPSILON) angle = btSqrt(angle2);
    if (angle * seconds > ANGULAR_MOTION_THRESHOLD) angle = ANGULAR_MOTION_THRESHOLD / seconds;
    const btScalar cube = seconds * seconds * seconds;
    // Bullet halves before and after the product: the same bits (a half is exact), so the
    // sine and cosine may come from one sincos.
    const btScalar half = angle * seconds * btScalar(0.5);
    btVector3 axis;
    btScalar cosine;
    if (angle < btScalar(0.001)) {
        axis = angular * (btScalar(0.5) * seconds - cube * btScalar(0.020833333333) * angle * angle);
        cosine = btCos(half);
    } else {
        btScalar sine;
        SineCosine(half, sine, cosine);
        axis = angular * (sine / angle);
    }
    const btQuaternion turn(axis.x(), axis.y(), axis.z(), cosine);
    btQuaternion next = Product(turn, rotation);
    next.safeNormalize();
    if (next.length2() > SIMD_EPSILON) predicted.setRotation(next);
    else predicted.setBasis(current.getBasis());
}

void DynamicsWorld::CompoundBounds(const btCompoundShape& compound, const btTransform& frame, btVector3& low,
                                   btVector3& high) {
    if (compound.getNumChildShapes() == 0) return compound.getAabb(frame, low, high);
    TransformAabb(CompoundPeek::Low(compound), CompoundPeek::High(compound), compound.btCompoundShape::getMargin(), frame,
                  low, high);
}

void DynamicsWorld::updateAabbs() {
    if (!fast_) return btCollisionWorld::updateAabbs();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject& object = *m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object.isActive()) continue;
        if (!UpdateBodyBounds(object)) updateSingleAabb(&object);
    }
}

// Bullet's updateSingleAabb for a moving body of a compound: its bounds now and where its
// velocity takes it, widened by the contact threshold. False for anything else, or bounds
// Bullet would refuse, which its own pass handles.
bool DynamicsWorld::UpdateBodyBounds(btCollisionObject& object) {
    if (object.getInternalType() != btCollisionObject::CO_RIGID_BODY || object.isStaticOrKinematicObject() ||
        !object.getCollisionShape()->isCompound() || !getDispatchInfo().m_useContinuous)
        return false;
    const auto& compound = *static_cast<const btCompoundShape*>(object.getCollisionShape());
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btVector3 low, high, nextLow, nextHigh;
    CompoundBounds(compound, object.getWorldTransform(), low, high);
    CompoundBounds(compound, object.getInterpolationWorldTransform(), nextLow, nextHigh);
    low -= threshold;
    high += threshold;
    nextLow -= threshold;
    nextHigh += threshold;
    low.setMin(nextLow);
    high.setMax(nextHigh);
    if (!((high - low).length2() < btScalar(1e12))) return false;
    m_broadphasePairCache->setAabb(object.getBroadphaseHandle(), low, high, m_dispatcher1);
    return true;
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    if (!fast_ || !NothingToSolve()) return btDiscreteDynamicsWorld::solveConstraints(info);
    ApplyForces(info);
    ++freeSteps_;
}

// Bullet's islands then wake, sleep and join nothing, and its solver has no row to solve: no
// joint, no contact point, every simulated object a body that never sleeps, and no kinematic
// object that would wake a partner.
bool DynamicsWorld::NothingToSolve() const {
    if (m_constraints.size() > 0) return false;
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i)
        if (m_dispatcher1->getManifoldByIndexInternal(i)->getNumContacts() > 0) return false;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        const btCollisionObject& object = *m_collisionObjects[i];
        if (object.isStaticOrKinematicObject()) {
            if (object.isKinematicObject() && object.hasContactResponse()) return false;
            continue;
        }
        const btRigidBody* body = btRigidBody::upcast(&object);
        if (!body || body->getInvMass() == 0 || body->getActivationState() != DISABLE_DEACTIVATION) return false;
    }
    return true;
}

// What Bullet's solver leaves of a body no row touched: its velocities plus a zero change
// (which turns -0 into +0), plus the impulses of its forces and the gyroscopic terms its flags ask for.
void DynamicsWorld::ApplyForces(const btContactSolverInfo& info) {
    const btScalar step = info.m_timeStep;
    const btVector3 none(0, 0, 0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isStaticOrKinematicObject()) continue;
        const btVector3 push = body.getTotalForce() * body.getInvMass() * step;
        btVector3 turn = body.getTotalTorque() * body.getInvInertiaTensorWorld() * step;
        const int flags = body.getFlags();
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
            turn -= body.computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) * body.getInvInertiaTensorWorld() * step;
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) turn += body.computeGyroscopicImpulseImplicit_World(step);
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) turn += body.computeGyroscopicImpulseImplicit_Body(step);
        btVector3 linear = body.getLinearVelocity(), angular = body.getAngularVelocity();
        linear += none;
        angular += none;
        body.setLinearVelocity(linear + push);
        body.setAngularVelocity(angular + turn);
        if (info.m_splitImpulse) {
            const btTransform frame = body.getWorldTransform();
            body.setWorldTransform(frame);  // as the solver writes it back (a new revision)
        }
        body.setCompanionId(-1);
    }
}
