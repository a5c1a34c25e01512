#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <memory>
#include <vector>

/// A broadphase for worlds of a few dozen objects: Bullet's tree broadphase's rules (the same
/// leaf bounds, widened by the same margin when a body leaves them, resting bodies settling to
/// their exact bounds, the same pair cache and clean-up), with the trees' walks replaced by a
/// plain pass over every object, which costs far less at this size. Its proxies are Bullet's
/// tree proxies, so code reading a proxy's leaf bounds reads the same here. Pairs found in one
/// update come in the objects' order rather than the tree's. Each proxy knows the pairs it made
/// that are still cached, and a pair it knows is not offered to the cache again (which would
/// find it there and change nothing): so pairs must be dropped through this broadphase only.
class PairBroadphase : public btBroadphaseInterface {
public:
    PairBroadphase();
    ~PairBroadphase() override;
    PairBroadphase(const PairBroadphase&) = delete;
    PairBroadphase& operator=(const PairBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return pairs_.get(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_.get(); }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    /// Whether known pairs skip the cache's look-up (true, the default); both ways give the same
    /// pairs in the same order.
    bool knownPairs() const { return knownPairs_; }
    void setKnownPairs(bool value) { knownPairs_ = value; }
    /// Whether a moved proxy meets only the settled proxies listed near it and the unsettled
    /// ones (true, the default) rather than every proxy; both give the same pairs in the same order.
    bool nearLists() const { return nearLists_; }
    void setNearLists(bool value) { nearLists_ = value; }

private:
    static constexpr int kStages = 2;  // a proxy not moved for this many steps settles
    struct Proxy : btDbvtProxy {
        btDbvtNode node;
        std::vector<Proxy*> partners;  // proxies it has a cached pair with, as made here
        // The settled proxies whose leaves meet `reach`, in the proxies' order, while the
        // settled proxies are as they were at `nearEpoch`.
        std::vector<Proxy*> near;
        btDbvtVolume reach;
        unsigned nearEpoch = 0;
        Proxy(const btVector3& low, const btVector3& high, void* user, int group, int mask);
        bool Knows(const Proxy* other) const {
            for (const Proxy* partner : partners)
                if (partner == other) return true;
            return false;
        }
        void Forget(const Proxy* other);
    };

    void Collide(Proxy& proxy, bool settledFirst);
    void CollideNear(Proxy& proxy);
    void GatherNear(Proxy& proxy);
    void GatherUnsettled();
    void Pair(Proxy& other, Proxy& proxy);
    void Settle();
    void CleanUp(btDispatcher* dispatcher);

    std::unique_ptr<btHashedOverlappingPairCache> pairs_;
    std::vector<Proxy*> proxies_;  // in the order they came
    std::vector<Proxy*> later_;    // a collide's pairs to add after the others
    std::vector<Proxy*> unsettled_;  // in the proxies' order, as at unsettledEpoch_
    unsigned epoch_ = 1;             // bumped when a proxy comes, goes, settles or leaves its settled leaf
    unsigned unsettledEpoch_ = 0;
    int stage_ = 0;
    int lastId_ = 0;
    int newPairs_ = 1;
    int cleanupFrom_ = 0;
    bool needCleanup_ = true;
    bool knownPairs_ = true;
    bool nearLists_ = true;
};
