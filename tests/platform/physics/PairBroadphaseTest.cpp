/*
 * Feeds identical boxes to two broadphases side by side and compares what they hold after every
 * step. One test sets PairBroadphase against Bullet's btDbvtBroadphase, the next sets it against
 * itself with one shortcut off, and the last puts ray and box queries to a single instance. In the
 * paired tests a body owns one proxy in each broadphase, and both get their create, move and
 * destroy calls in the same order, because pairs are matched across them by m_uniqueId. Leaves and
 * pair arrays are read only after calculateOverlappingPairs has run for the step.
 */
#include "platform/physics/PairBroadphase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {
using PairSet = std::set<std::pair<int, int>>;

// Puts the smaller id first, so a pair stored as (7, 3) by one broadphase and (3, 7) by the other
// compares equal; the set also drops the cache's own order.
PairSet Pairs(btBroadphaseInterface& broadphase) {
    PairSet pairs;
    btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
        int a = array[i].m_pProxy0->m_uniqueId, b = array[i].m_pProxy1->m_uniqueId;
        pairs.insert({std::min(a, b), std::max(a, b)});
    }
    return pairs;
}

// The cast holds only for proxies that really are btDbvtProxy, so PairBroadphase has to make that
// type too and keep its leaf filled in.
const btDbvtVolume& Leaf(const btBroadphaseProxy* proxy) { return static_cast<const btDbvtProxy*>(proxy)->leaf->volume; }

bool SameLeaf(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    // Compared without tolerance: both broadphases must grow and refit a leaf to exactly the same
    // bounds.
    return Leaf(a).Mins() == Leaf(b).Mins() && Leaf(a).Maxs() == Leaf(b).Maxs();
}

// Bodies wandering among still ones, some resting for a while, some jumping, some coming and
// going: the same leaves as Bullet's tree broadphase step after step, and like it every pair
// of meeting leaves.
TEST(PairBroadphaseTest, KeepsTheSameLeavesAndPairsAsBulletsTreeBroadphase) {
    btDbvtBroadphase tree;
    PairBroadphase plain;
    struct Thing {
        btBroadphaseProxy *tree = nullptr, *plain = nullptr;
        btVector3 at, size, velocity;
        bool still;
    };
    std::mt19937 random(99);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    std::vector<Thing> things;
    // The box is drawn once and handed to both broadphases, so they agree whatever order the
    // compiler evaluates the random arguments in. Group 1 with mask -1 passes Bullet's default
    // filter for every pair, which leaves the boxes alone to decide what pairs up.
    auto make = [&](bool still) {
        Thing t;
        t.at = btVector3(uniform(-30, 30), uniform(0, 4), uniform(-30, 30));
        t.size = still ? btVector3(uniform(1, 40), uniform(0.5f, 3), uniform(1, 40)) : btVector3(0.8f, 1.2f, 2.1f);
        t.velocity = btVector3(uniform(-0.8f, 0.8f), 0, uniform(-0.8f, 0.8f));
        t.still = still;
        t.tree = tree.createProxy(t.at - t.size / 2, t.at + t.size / 2, 0, nullptr, 1, -1, nullptr);
        t.plain = plain.createProxy(t.at - t.size / 2, t.at + t.size / 2, 0, nullptr, 1, -1, nullptr);
        things.push_back(t);
    };
    for (int i = 0; i < 12; ++i) make(true);
    for (int i = 0; i < 16; ++i) make(false);
    int paired = 0, staleKept = 0;
    for (int step = 0; step < 600; ++step) {
        for (size_t i = 0; i < things.size(); ++i) {
            Thing& t = things[i];
            // Shifting by the index staggers the rests: thing 12 stands still in steps 120 to 159,
            // then again 200 steps later, while its neighbours rest at other times.
            if (t.still || (step / 40 + i) % 5 == 0) continue;  // every body rests now and then
            t.at += (step + i) % 97 == 0 ? btVector3(uniform(-20, 20), 0, uniform(-20, 20)) : t.velocity * uniform(0, 1.5f);
            if (t.at.length() > 40) t.velocity = -t.velocity;
            tree.setAabb(t.tree, t.at - t.size / 2, t.at + t.size / 2, nullptr);
            plain.setAabb(t.plain, t.at - t.size / 2, t.at + t.size / 2, nullptr);
        }
        // Happens at steps 75, 225, 375 and 525, before the pairs are calculated, so the same step
        // must both forget the old proxy and pair the new one. The replacement is still at 75 and
        // 375 and moving at the other two.
        if (step % 150 == 75) {
            tree.destroyProxy(things.back().tree, nullptr);
            plain.destroyProxy(things.back().plain, nullptr);
            things.pop_back();
            make(step % 300 == 75);
        }
        tree.calculateOverlappingPairs(nullptr);
        plain.calculateOverlappingPairs(nullptr);
        for (const Thing& t : things) ASSERT_TRUE(SameLeaf(t.tree, t.plain)) << "step " << step;
        // Every pair of meeting leaves, in both; either may keep a pair whose leaves parted a
        // few steps longer (each cleans up a share of its pairs a step, in its own order).
        PairSet meeting;
        // Brute force over every two things gives the expected pairs independently of either
        // cache. Using only the plain leaves and ids is enough: the leaves were just found equal,
        // and ids match as long as both broadphases number proxies alike in creation order.
        for (size_t i = 0; i < things.size(); ++i)
            for (size_t j = i + 1; j < things.size(); ++j)
                if (Intersect(Leaf(things[i].plain), Leaf(things[j].plain)))
                    meeting.insert(std::minmax(things[i].plain->m_uniqueId, things[j].plain->m_uniqueId));
        for (btBroadphaseInterface* broadphase : {static_cast<btBroadphaseInterface*>(&tree), static_cast<btBroadphaseInterface*>(&plain)}) {
            PairSet pairs = Pairs(*broadphase);
            // std::includes needs sorted ranges, which the sets provide. Stopping here on failure
            // also keeps the subtraction below from wrapping, since pairs then holds at least all
            // of meeting.
            ASSERT_TRUE(std::includes(pairs.begin(), pairs.end(), meeting.begin(), meeting.end())) << "step " << step;
            staleKept += static_cast<int>(pairs.size() - meeting.size());
        }
        paired += static_cast<int>(meeting.size());
    }
    for (const Thing& t : things) {
        tree.destroyProxy(t.tree, nullptr);  // Bullet's broadphase leaves its proxies to their owners
        plain.destroyProxy(t.plain, nullptr);
    }
    // Counts a pair again in each step it meets, so this asks for more than ten meeting pairs a
    // step on average; with hardly any, the checks above would pass without testing much.
    EXPECT_GT(paired, 600 * 10) << "the bodies must really meet";
    // staleKept sums the extras of both broadphases while paired counts each meeting once, so the
    // two together must stay under a fifth.
    EXPECT_LT(staleKept, paired / 5) << "parted pairs must be dropped within a few steps";
}

// Offering the cache only the pairs it may not hold yet, and meeting a moved proxy only with
// the settled ones listed near it, each leave the cache as the plain way does: the same pairs
// in the same order, while bodies wander (some far, in jumps), rest, come and go, and a filter
// that changes its mind refuses some pairs for a while.
class PairBroadphaseShortcutTest : public testing::TestWithParam<void (*)(PairBroadphase&)> {};

// Each run turns off one shortcut and leaves the other as constructed, so a failure points at a
// single shortcut. The lambdas capture nothing, which lets them convert to the plain function
// pointer the suite takes.
INSTANTIATE_TEST_SUITE_P(EachShortcut, PairBroadphaseShortcutTest,
                         testing::Values([](PairBroadphase& b) { b.setKnownPairs(false); },
                                         [](PairBroadphase& b) { b.setNearLists(false); }));

TEST_P(PairBroadphaseShortcutTest, LeavesTheCacheAsThePlainWay) {
    struct Refusing : btOverlapFilterCallback {
        int phase = 0;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            // Depends only on the sum of the ids, so the order of the two proxies doesn't matter
            // and both broadphases get the same answer. Ids 4 and 7 are refused in phase 1 (sum
            // 12) and accepted in phase 2 (sum 13).
            return phase == 0 || (a->m_uniqueId + b->m_uniqueId + phase) % 3 != 0;
        }
    } filter;
    // Here known keeps the default settings and offered has one shortcut off. Both share the one
    // filter, which is declared before them and so outlives the caches that point to it.
    PairBroadphase known, offered;
    GetParam()(offered);
    known.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    offered.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    struct Thing {
        btBroadphaseProxy *known = nullptr, *offered = nullptr;
        btVector3 at, size, velocity;
    };
    std::mt19937 random(7);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    std::vector<Thing> things;
    auto make = [&](bool still) {
        Thing t;
        t.at = btVector3(uniform(-20, 20), uniform(0, 3), uniform(-20, 20));
        t.size = still ? btVector3(uniform(1, 30), 1, uniform(1, 30)) : btVector3(0.5f, 1.0f, 1.6f);
        t.velocity = still ? btVector3(0, 0, 0) : btVector3(uniform(-0.7f, 0.7f), 0, uniform(-0.7f, 0.7f));
        t.known = known.createProxy(t.at - t.size / 2, t.at + t.size / 2, 0, nullptr, 1, -1, nullptr);
        t.offered = offered.createProxy(t.at - t.size / 2, t.at + t.size / 2, 0, nullptr, 1, -1, nullptr);
        things.push_back(t);
    };
    for (int i = 0; i < 8; ++i) make(true);
    for (int i = 0; i < 14; ++i) make(false);
    int most = 0;
    for (int step = 0; step < 500; ++step) {
        // Phases last 60 steps and come round every 180. Nothing tells the broadphases of the
        // change, so a pair refused earlier must still get into the cache once the filter accepts
        // it, even if its proxies have settled.
        filter.phase = step / 60 % 3;
        for (size_t i = 0; i < things.size(); ++i) {
            Thing& t = things[i];
            if ((step / 30 + i) % 4 == 0) continue;  // left alone a while, it settles
            // Still things have no velocity but take part in the jumps, so large boxes that had
            // settled also turn up somewhere new.
            t.at += (step + i) % 53 == 0 ? btVector3(uniform(-15, 15), 0, uniform(-15, 15)) : t.velocity;
            if (t.at.length() > 25) t.velocity = -t.velocity;
            known.setAabb(t.known, t.at - t.size / 2, t.at + t.size / 2, nullptr);
            offered.setAabb(t.offered, t.at - t.size / 2, t.at + t.size / 2, nullptr);
        }
        if (step % 70 == 35) {
            // Picks from anywhere in the list, not just the end: with 22 things, step 35 removes
            // number 13 and step 105 number 17. Erasing shifts the later indices, and with them
            // those bodies' turns to rest and jump.
            const size_t gone = static_cast<size_t>(step) % things.size();
            known.destroyProxy(things[gone].known, nullptr);
            offered.destroyProxy(things[gone].offered, nullptr);
            things.erase(things.begin() + static_cast<long>(gone));
            make(step % 140 == 35);
        }
        known.calculateOverlappingPairs(nullptr);
        offered.calculateOverlappingPairs(nullptr);
        btBroadphasePairArray& a = known.getOverlappingPairCache()->getOverlappingPairArray();
        btBroadphasePairArray& b = offered.getOverlappingPairCache()->getOverlappingPairArray();
        // Equal sizes come first so that indexing b below stays in range. The arrays are then
        // compared slot by slot, unsorted, because the order of pairs and of the proxies within a
        // pair must match too.
        ASSERT_EQ(a.size(), b.size()) << "step " << step;
        for (int i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i].m_pProxy0->m_uniqueId, b[i].m_pProxy0->m_uniqueId) << "step " << step << " pair " << i;
            ASSERT_EQ(a[i].m_pProxy1->m_uniqueId, b[i].m_pProxy1->m_uniqueId) << "step " << step << " pair " << i;
        }
        most = std::max(most, a.size());
    }
    for (const Thing& t : things) {
        known.destroyProxy(t.known, nullptr);
        offered.destroyProxy(t.offered, nullptr);
    }
    EXPECT_GT(most, 8) << "the bodies must really meet";
}

TEST(PairBroadphaseTest, RaysAndBoxesFindTheLeavesTheyMeet) {
    PairBroadphase plain;
    btBroadphaseProxy* near = plain.createProxy({-1, -1, 4}, {1, 1, 6}, 0, nullptr, 1, -1, nullptr);
    btBroadphaseProxy* far = plain.createProxy({-1, -1, 40}, {1, 1, 42}, 0, nullptr, 1, -1, nullptr);
    plain.createProxy({5, -1, 4}, {7, 1, 6}, 0, nullptr, 1, -1, nullptr);  // beside the ray
    struct Found : btBroadphaseRayCallback {  // a ray callback is a box callback too
        std::vector<const btBroadphaseProxy*> proxies;
        bool process(const btBroadphaseProxy* proxy) override {
            proxies.push_back(proxy);
            return true;
        }
    };
    Found ray;
    const btVector3 from(0, 0, 0), to(0, 0, 20), dir = (to - from).normalized();
    for (int a = 0; a < 3; ++a) {
        // rayTest reads these fields from the callback, so the caller fills them in first. A zero
        // component, here x and y, takes a huge value instead of a division by zero.
        ray.m_rayDirectionInverse[a] = dir[a] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[a];
        ray.m_signs[a] = ray.m_rayDirectionInverse[a] < 0;
    }
    // The ray's length along dir, 20 here: the near box at z 4 to 6 lies within it, the far one
    // starting at z 40 does not.
    ray.m_lambda_max = dir.dot(to - from);
    plain.rayTest(from, to, ray);
    EXPECT_EQ(ray.proxies, std::vector<const btBroadphaseProxy*>{near});
    Found box;
    // Spans z 30 to 41, so it overlaps the far box (40 to 42) and stays clear of the two that end
    // at z 6.
    plain.aabbTest({-0.5f, -0.5f, 30}, {0.5f, 0.5f, 41}, box);
    EXPECT_EQ(box.proxies, std::vector<const btBroadphaseProxy*>{far});
}
}  // namespace
