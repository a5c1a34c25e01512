#include "platform/physics/DynamicsWorld.h"

#include "platform/physics/PhysicsWorld.h"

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
}  // namespace

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->getCollisionShape()->isConvex())
            return btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    // What Bullet's pass leaves when it finds no convex body to sweep.
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
}

// Bullet's pass, damping only the bodies that have some.
void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    if (!fast_) return btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isStaticOrKinematicObject()) continue;
        if (!Undamped(body)) body.applyDamping(timeStep);
        body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
    }
}

void DynamicsWorld::CompoundBounds(const btCompoundShape& compound, const btTransform& frame, btVector3& low,
                                   btVector3& high) {
    if (compound.getNumChildShapes() == 0) return compound.getAabb(frame, low, high);
    btTransformAabb(CompoundPeek::Low(compound), CompoundPeek::High(compound), compound.btCompoundShape::getMargin(),
                    frame, low, high);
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
