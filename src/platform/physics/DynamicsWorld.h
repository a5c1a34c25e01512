#pragma once

#include <btBulletDynamicsCommon.h>

/// Bullet's discrete world without the per-step prediction its continuous collision makes for
/// convex bodies only: ours are compounds (or empty) and sweep in the PhysicsWorld instead.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->getCollisionShape()->isConvex())
                return btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        // What Bullet's pass leaves when it finds no convex body to sweep.
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
    }
};
