#include "platform/physics/PairBroadphase.h"

#include <algorithm>
#include <bit>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {
// Bullet's tree broadphase re-collides a moved proxy only when it leaves its leaf, which then
// grows by this margin, and cleans up at least this share (%) of the pairs a step.
constexpr int kCleanupShare = 10;
}  // namespace

PairBroadphase::Proxy::Proxy(const btVector3& low, const btVector3& high, void* user, int group, int mask)
    : btDbvtProxy(low, high, user, group, mask) {
    node.volume = btDbvtVolume::FromMM(low, high);
    node.parent = nullptr;
    node.childs[0] = node.childs[1] = nullptr;
    node.data = this;
    leaf = &node;
}

bool PairBroadphase::Proxy::Knows(const Proxy* other) const {
    return std::find(partners.begin(), partners.end(), other) != partners.end();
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
    proxy->index = static_cast<int>(proxies_.size());
    proxies_.push_back(proxy);
    Resize();
    Store(*proxy);
    Collide(*proxy, false);
    return proxy;
}

void PairBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<Proxy*>(absProxy);
    proxies_.erase(proxies_.begin() + proxy->index);
    for (std::vector<float>& bound : bounds_) bound.erase(bound.begin() + proxy->index);
    for (size_t i = proxy->index; i < proxies_.size(); ++i) proxies_[i]->index = static_cast<int>(i);
    Resize();
    pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    for (Proxy* partner : proxy->partners) partner->Forget(proxy);
    delete proxy;
    needCleanup_ = true;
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
    Store(*proxy);
    needCleanup_ = true;
    Collide(*proxy, true);
}

// Pairs `proxy` with every other whose leaf meets its own, the settled ones first when
// `settledFirst` (Bullet walks its two trees in that order after a move, the other way on creation).
void PairBroadphase::Collide(Proxy& proxy, bool settledFirst) {
    later_.clear();
    if (lanes_) {
        Meet(proxy.node.volume);
        for (size_t word = 0; word < meets_.size(); ++word)
            for (std::uint64_t bits = meets_[word]; bits != 0; bits &= bits - 1)
                Consider(*proxies_[word * 64 + static_cast<size_t>(std::countr_zero(bits))], proxy, settledFirst);
    } else {
        for (Proxy* other : proxies_)
            if (Intersect(other->node.volume, proxy.node.volume)) Consider(*other, proxy, settledFirst);
    }
    for (Proxy* other : later_) Pair(*other, proxy);
    newPairs_ += static_cast<int>(later_.size());
}

void PairBroadphase::Consider(Proxy& other, Proxy& proxy, bool settledFirst) {
    if (&other == &proxy) return;
    if ((other.stage == kStages) != settledFirst) {
        later_.push_back(&other);
        return;
    }
    Pair(other, proxy);
    ++newPairs_;
}

// Sets the bit of each leaf that meets `volume`, four leaves at a time where SSE is there, by
// Intersect's own comparisons (so a NaN bound meets or misses as it does there).
void PairBroadphase::Meet(const btDbvtVolume& volume) {
    const btVector3& low = volume.Mins();
    const btVector3& high = volume.Maxs();
    const size_t count = proxies_.size();
    std::fill(meets_.begin(), meets_.end(), 0);
    std::uint64_t* words = meets_.data();
#if defined(__SSE__)
    const __m128 lowX = _mm_set1_ps(low.x()), lowY = _mm_set1_ps(low.y()), lowZ = _mm_set1_ps(low.z());
    const __m128 highX = _mm_set1_ps(high.x()), highY = _mm_set1_ps(high.y()), highZ = _mm_set1_ps(high.z());
    const float *mx = bounds_[0].data(), *my = bounds_[1].data(), *mz = bounds_[2].data();
    const float *nx = bounds_[3].data(), *ny = bounds_[4].data(), *nz = bounds_[5].data();
    for (size_t i = 0; i < count; i += 4) {
#if defined(BT_USE_SSE)  // Intersect's SSE form: no axis where one leaf ends before the other begins
        const __m128 missX = _mm_or_ps(_mm_cmplt_ps(highX, _mm_loadu_ps(mx + i)), _mm_cmplt_ps(_mm_loadu_ps(nx + i), lowX));
        const __m128 missY = _mm_or_ps(_mm_cmplt_ps(highY, _mm_loadu_ps(my + i)), _mm_cmplt_ps(_mm_loadu_ps(ny + i), lowY));
        const __m128 missZ = _mm_or_ps(_mm_cmplt_ps(highZ, _mm_loadu_ps(mz + i)), _mm_cmplt_ps(_mm_loadu_ps(nz + i), lowZ));
        const int meet = ~_mm_movemask_ps(_mm_or_ps(missX, _mm_or_ps(missY, missZ))) & 15;
#else  // its generic form: on every axis each leaf begins before the other ends
        const __m128 meetX = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(mx + i), highX), _mm_cmpge_ps(_mm_loadu_ps(nx + i), lowX));
        const __m128 meetY = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(my + i), highY), _mm_cmpge_ps(_mm_loadu_ps(ny + i), lowY));
        const __m128 meetZ = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(mz + i), highZ), _mm_cmpge_ps(_mm_loadu_ps(nz + i), lowZ));
        const int meet = _mm_movemask_ps(_mm_and_ps(meetX, _mm_and_ps(meetY, meetZ)));
#endif
        words[i / 64] |= static_cast<std::uint64_t>(meet) << (i % 64);
    }
#else
    for (size_t i = 0; i < count; ++i) {
        btDbvtVolume leaf = btDbvtVolume::FromMM(
            btVector3(bounds_[0][i], bounds_[1][i], bounds_[2][i]), btVector3(bounds_[3][i], bounds_[4][i], bounds_[5][i]));
        if (Intersect(leaf, volume)) words[i / 64] |= std::uint64_t{1} << (i % 64);
    }
#endif
    if (count % 64 != 0) meets_.back() &= (std::uint64_t{1} << (count % 64)) - 1;  // the padding
}

// Copies the proxy's leaf into the lanes.
void PairBroadphase::Store(const Proxy& proxy) {
    const btVector3& low = proxy.node.volume.Mins();
    const btVector3& high = proxy.node.volume.Maxs();
    for (int axis = 0; axis < 3; ++axis) {
        bounds_[axis][proxy.index] = low[axis];
        bounds_[axis + 3][proxy.index] = high[axis];
    }
}

// Whole lanes of four for every proxy, and a bit each.
void PairBroadphase::Resize() {
    const size_t count = proxies_.size();
    for (std::vector<float>& bound : bounds_) bound.resize((count + 3) / 4 * 4);
    meets_.resize((count + 63) / 64);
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
        Store(*proxy);
        needCleanup_ = true;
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
