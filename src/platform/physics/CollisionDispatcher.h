#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

class PhysicsWorld;

/// Bullet's dispatcher with one shortcut: a body's compound against a static mesh the
/// world's ray grid holds skips the narrowphase while no triangle of the mesh is near the
/// body and the pair holds no contact, since Bullet's own pass would then change nothing.
class CollisionDispatcher : public btCollisionDispatcher {
public:
    CollisionDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world);

    /// Whether the shortcut is taken (true, the default); both ways give the same contacts.
    bool shortcut() const { return shortcut_; }
    void setShortcut(bool value) { shortcut_ = value; }
    /// Pairs the shortcut skipped since the world began (for benchmarks and tests).
    long long skipped() const { return skipped_; }

private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    bool Skips(btBroadphasePair& pair, const btDispatcherInfo& info);

    PhysicsWorld& world_;
    btManifoldArray manifolds_;
    long long skipped_ = 0;
    bool shortcut_ = true;
};
