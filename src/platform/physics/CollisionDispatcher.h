#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include "platform/physics/BoxTriangleCollision.h"

#include <vector>

class btCompoundCollisionAlgorithm;
class btCompoundShape;
class PhysicsWorld;

/// Bullet's dispatcher with two shortcuts. A body's compound against a static mesh the
/// world's ray grid holds skips the narrowphase while no triangle of the mesh is near the
/// body and the pair holds no contact, since Bullet's own pass would then change nothing.
/// A body made of boxes against a trigger box is answered by an exact box overlap test
/// (a trigger needs no contact points), and Bullet runs only the steps its pass would make
/// or drop a child's algorithm, so every other contact keeps its place and order.
class CollisionDispatcher : public btCollisionDispatcher {
public:
    /// Child `child` of the compound `body` overlaps the trigger box `trigger` after the step.
    struct TriggerTouch {
        const btCollisionObject* body;
        int child;
        const btCollisionObject* trigger;
    };

    CollisionDispatcher(btCollisionConfiguration* configuration, PhysicsWorld& world);

    /// Whether the shortcuts are taken (true, the default); both ways give the same contacts
    /// and trigger overlaps.
    bool shortcut() const { return shortcut_; }
    void setShortcut(bool value) { shortcut_ = value; }
    /// Whether a box meets a mesh's triangles by BoxTriangleCollision (true, the default) or
    /// by Bullet's own convex pair test.
    bool boxTriangleContacts() const { return boxTriangleContacts_; }
    void setBoxTriangleContacts(bool value);
    /// Whether the step walks the pair cache's pairs itself, in its order (true, the default),
    /// rather than through Bullet's callbacks; both give the same contacts.
    bool walkPairs() const { return walkPairs_; }
    void setWalkPairs(bool value) { walkPairs_ = value; }
    /// Whether a body lying well inside a trigger box keeps its algorithms without its
    /// children's bounds being worked out (true, the default); both ways give the same steps.
    bool insideTriggers() const { return insideTriggers_; }
    void setInsideTriggers(bool value) { insideTriggers_ = value; }
    /// Body–trigger pairs so answered since the world began (for tests).
    long long triggersWithin() const { return triggersWithin_; }
    /// Whether a body–mesh pair skipped in the pass before takes its empty manifolds and
    /// their reach as found then (true, the default); both ways give the same steps.
    bool rememberSkips() const { return rememberSkips_; }
    void setRememberSkips(bool value) { rememberSkips_ = value; }
    /// Body–mesh pairs the shortcut skipped since the world began (for benchmarks and tests).
    long long skipped() const { return skipped_; }
    /// Of those, the ones that took what the pass before had found (for tests).
    long long rememberedSkips() const { return rememberedSkips_; }
    /// Body–trigger pairs answered without Bullet's narrowphase since the world began.
    long long triggersAnswered() const { return triggersAnswered_; }
    /// Whether the overlap of `a` and `b` is answered here, not by a contact manifold.
    bool AnswersTrigger(const btCollisionObject& a, const btCollisionObject& b) const;
    /// The overlaps answered in the latest step.
    const std::vector<TriggerTouch>& triggerTouches() const { return touches_; }
    /// Drops the answered overlaps of an object that leaves the world (with its pairs).
    void Forget(const btCollisionObject* object);

    /// The world bounds (m) of child `child` of `compound` in a body at `frame`: the bits of
    /// Bullet's getAabb, which its compound algorithm compares.
    static void ChildBounds(const btCompoundShape& compound, int child, const btTransform& frame, btVector3& low,
                            btVector3& high);

    /// Bullet's pass over all pairs, in the cache's order, after forgetting the last step's
    /// trigger overlaps.
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    bool Skips(btBroadphasePair& pair, const btDispatcherInfo& info);
    bool Remembered(const btBroadphasePair& pair, const btCompoundCollisionAlgorithm& algorithm, btScalar& reach);
    bool EmptyManifolds(const btCompoundCollisionAlgorithm& algorithm, const btCollisionObject& mesh, btScalar& reach);
    void RememberSkip(btBroadphasePair& pair, const btCompoundCollisionAlgorithm& algorithm, btScalar reach);
    /// What ClearInside knows of a body–mesh pair: nothing, every child's algorithm kept by
    /// Bullet's pass, or that and the broadphase box (widened) in a box remembered clear.
    enum class Inside { Unknown, Settled, Clear };
    Inside ClearInside(const btCompoundCollisionAlgorithm& algorithm, const btCollisionObject& body,
                       const btCollisionObject& mesh, const btVector3& grow) const;
    bool AnswerTrigger(btBroadphasePair& pair, const btDispatcherInfo& info);
    bool Touches(const btCollisionObject& body, const btCollisionObject& trigger);
    bool Settled(const btCompoundCollisionAlgorithm& algorithm, const btCollisionObject& body,
                 const btCollisionObject& trigger, bool within);

    PhysicsWorld& world_;
    btManifoldArray manifolds_;
    std::vector<TriggerTouch> touches_;
    long long skipped_ = 0;
    long long rememberedSkips_ = 0;
    // A body–mesh pair skipped, and how near a triangle could come then (m).
    struct Skip {
        const btCollisionAlgorithm* algorithm;
        btScalar reach;
    };
    std::vector<Skip> skips_, lastSkips_;  // this pass's and the last one's
    bool rememberSkips_ = true;
    long long triggersAnswered_ = 0;
    bool shortcut_ = true;
    BoxTriangleCollision::CreateFunc boxTriangle_;
    bool boxTriangleContacts_ = false;
    bool walkPairs_ = true;
    bool insideTriggers_ = true;
    long long triggersWithin_ = 0;
};
