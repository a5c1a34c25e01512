#include "platform/physics/PairBroadphase.h"

#include <algorithm>

namespace {
// Bullet's tree broadphase re-collides a moved proxy only when it leaves its leaf, which then
// grows by this margin, and cleans up at least this share (%) of the pairs a step.
constexpr int kCleanupShare = 10;
// m round a moved proxy's leaf within which its near list is gathered: a bike crosses it in
// several steps, and few settled proxies lie in it.
constexpr float kNearReach = 6.0f;
}  // namespace

PairBroadphase::Proxy::Proxy(const btVector3& low, const btVector3& high, void* user, int group, int mask)
    : btDbvtProxy(low, high, user, group, mask) {
    node.volume = btDbvtVolume::FromMM(low, high);
    node.parent = nullptr;
    node.childs[0] = node.childs[1] = nullptr;
    node.data = this;
    leaf = &node;
}

void PairBroadphase::Proxy::Forget(const Proxy* other) {
    auto at = std::find(partners.begin(), partners.end(), other);
    if (at == partners.end()) return;
    *at = partners.back();
    partners.pop_back();
}

PairBroadphase::PairBroadphase() : pairs_(std::make_unique<btHashedOverlappingPairCache>()) {}

PairBroadphase::~PairBroadphase() {
    for (Proxy* proxy : proxies_) delete proxy;
}

btBroadphaseProxy* PairBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int, void* userPtr,
                                               int collisionFilterGroup, int collisionFilterMask, btDispatcher*) {
    auto* proxy = new Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = stage_;
    proxy->m_uniqueId = ++lastId_;
    proxies_.push_back(proxy);
    ++epoch_;
    Collide(*proxy, false);
    return proxy;
}

void PairBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<Proxy*>(absProxy);
    proxies_.erase(std::find(proxies_.begin(), proxies_.end(), proxy));
    pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    for (Proxy* partner : proxy->partners) partner->Forget(proxy);
    delete proxy;
    needCleanup_ = true;
    ++epoch_;
}

// A proxy's leaf is its bounds widened by Bullet's margin, renewed only when the bounds leave
// it; a settled proxy's leaf is its bounds exactly.
void PairBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher*) {
    auto* proxy = static_cast<Proxy*>(absProxy);
    btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    btDbvtVolume& leaf = proxy->node.volume;
    bool collide = true;
    if (proxy->stage == kStages || !Intersect(leaf, bounds)) {
        if (proxy->stage == kStages) ++epoch_;
        leaf = bounds;
    } else if (leaf.Contain(bounds)) {
        collide = false;
    } else {
        bounds.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
        leaf = bounds;
    }
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = stage_;
    if (!collide) return;
    needCleanup_ = true;
    if (nearLists_) CollideNear(*proxy);
    else Collide(*proxy, true);
}

// Pairs `proxy` with every other whose leaf meets its own, the settled ones first when
// `settledFirst` (Bullet walks its two trees in that order after a move, the other way on creation).
void PairBroadphase::Collide(Proxy& proxy, bool settledFirst) {
    if (settledFirst && nearLists_) return CollideNear(proxy);
    const btDbvtVolume& volume = proxy.node.volume;
    later_.clear();
    for (Proxy* other : proxies_) {
        if (other == &proxy || !Intersect(other->node.volume, volume)) continue;
        if ((other->stage == kStages) != settledFirst) {
            later_.push_back(other);
            continue;
        }
        Pair(*other, proxy);
        ++newPairs_;
    }
    for (Proxy* other : later_) Pair(*other, proxy);
    newPairs_ += static_cast<int>(later_.size());
}

// Collide for a moved proxy, which is unsettled: the settled proxies its leaf may meet are
// those near it, and the unsettled ones follow, each in the proxies' order as there.
void PairBroadphase::CollideNear(Proxy& proxy) {
    const btDbvtVolume& volume = proxy.node.volume;
    if (proxy.nearEpoch != epoch_ || !proxy.reach.Contain(volume)) GatherNear(proxy);
    if (unsettledEpoch_ != epoch_) GatherUnsettled();
    for (Proxy* other : proxy.near) {
        if (!Intersect(other->node.volume, volume)) continue;
        if (!knownPairs_ || !proxy.Knows(other)) Pair(*other, proxy);
        ++newPairs_;
    }
    for (Proxy* other : unsettled_) {
        if (other == &proxy || !Intersect(other->node.volume, volume)) continue;
        if (!knownPairs_ || !proxy.Knows(other)) Pair(*other, proxy);
        ++newPairs_;
    }
}

void PairBroadphase::GatherNear(Proxy& proxy) {
    proxy.reach = proxy.node.volume;
    proxy.reach.Expand(btVector3(kNearReach, kNearReach, kNearReach));
    proxy.near.clear();
    for (Proxy* other : proxies_)
        if (other->stage == kStages && Intersect(other->node.volume, proxy.reach)) proxy.near.push_back(other);
    proxy.nearEpoch = epoch_;
}

void PairBroadphase::GatherUnsettled() {
    unsettled_.clear();
    for (Proxy* other : proxies_)
        if (other->stage != kStages) unsettled_.push_back(other);
    unsettledEpoch_ = epoch_;
}

// Bullet's tree broadphase offers the cache every pair of meeting leaves; one already cached
// stays as it is (whatever the filter says now), so a known one needs no look-up.
void PairBroadphase::Pair(Proxy& other, Proxy& proxy) {
    const bool known = proxy.Knows(&other);
    if (known && knownPairs_) return;
    if (pairs_->addOverlappingPair(&other, &proxy) && !known) {
        proxy.partners.push_back(&other);
        other.partners.push_back(&proxy);
    }
}

void PairBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void PairBroadphase::rayTest(const btVector3& rayFrom, const btVector3&, btBroadphaseRayCallback& rayCallback,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
    const btScalar lambdaMax = rayCallback.m_lambda_max;
    for (Proxy* proxy : proxies_) {
        btVector3 bounds[2] = {proxy->node.volume.Mins() - aabbMax, proxy->node.volume.Maxs() - aabbMin};
        btScalar tmin = 1;
        if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, tmin, 0, lambdaMax))
            rayCallback.process(proxy);
    }
}

void PairBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (Proxy* proxy : proxies_)
        if (Intersect(proxy->node.volume, bounds)) callback.process(proxy);
}

void PairBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    Settle();
    CleanUp(dispatcher);
    newPairs_ = 1;
    needCleanup_ = false;
}

// Proxies not moved since the step before last settle on their exact bounds.
void PairBroadphase::Settle() {
    stage_ = (stage_ + 1) % kStages;
    for (Proxy* proxy : proxies_) {
        if (proxy->stage != stage_) continue;
        proxy->stage = kStages;
        proxy->node.volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
        needCleanup_ = true;
        ++epoch_;
    }
}

// Drops pairs whose leaves no longer meet, looking at a share of them a step as Bullet does.
void PairBroadphase::CleanUp(btDispatcher* dispatcher) {
    btBroadphasePairArray& pairs = pairs_->getOverlappingPairArray();
    if (!needCleanup_ || pairs.size() == 0) return;
    int budget = std::min(pairs.size(), std::max(newPairs_, pairs.size() * kCleanupShare / 100));
    for (int i = 0; i < budget; ++i) {
        btBroadphasePair& pair = pairs[(cleanupFrom_ + i) % pairs.size()];
        auto* a = static_cast<Proxy*>(pair.m_pProxy0);
        auto* b = static_cast<Proxy*>(pair.m_pProxy1);
        if (Intersect(a->node.volume, b->node.volume)) continue;
        pairs_->removeOverlappingPair(a, b, dispatcher);
        a->Forget(b);
        b->Forget(a);
        --budget;
        --i;
    }
    cleanupFrom_ = pairs.size() > 0 ? (cleanupFrom_ + budget) % pairs.size() : 0;
}

void PairBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    if (proxies_.empty()) {
        aabbMin = aabbMax = btVector3(0, 0, 0);
        return;
    }
    btDbvtVolume all = proxies_.front()->node.volume;
    for (Proxy* proxy : proxies_) Merge(all, proxy->node.volume, all);
    aabbMin = all.Mins();
    aabbMax = all.Maxs();
}
