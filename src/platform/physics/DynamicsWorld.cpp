#include "platform/physics/DynamicsWorld.h"

#include "platform/physics/PhysicsWorld.h"

namespace {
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
