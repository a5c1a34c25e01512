#include "platform/physics/PairBroadphase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {
using PairSet = std::set<std::pair<int, int>>;

PairSet Pairs(btBroadphaseInterface& broadphase) {
    PairSet pairs;
    btBroadphasePairArray& array = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
        int a = array[i].m_pProxy0->m_uniqueId, b = array[i].m_pProxy1->m_uniqueId;
        pairs.insert({std::min(a, b), std::max(a, b)});
    }
    return pairs;
}

const btDbvtVolume& Leaf(const btBroadphaseProxy* proxy) { return static_cast<const btDbvtProxy*>(proxy)->leaf->volume; }

bool SameLeaf(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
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
            if (t.still || (step / 40 + i) % 5 == 0) continue;  // every body rests now and then
            t.at += (step + i) % 97 == 0 ? btVector3(uniform(-20, 20), 0, uniform(-20, 20)) : t.velocity * uniform(0, 1.5f);
            if (t.at.length() > 40) t.velocity = -t.velocity;
            tree.setAabb(t.tree, t.at - t.size / 2, t.at + t.size / 2, nullptr);
            plain.setAabb(t.plain, t.at - t.size / 2, t.at + t.size / 2, nullptr);
        }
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
        for (size_t i = 0; i < things.size(); ++i)
            for (size_t j = i + 1; j < things.size(); ++j)
                if (Intersect(Leaf(things[i].plain), Leaf(things[j].plain)))
                    meeting.insert(std::minmax(things[i].plain->m_uniqueId, things[j].plain->m_uniqueId));
        for (btBroadphaseInterface* broadphase : {static_cast<btBroadphaseInterface*>(&tree), static_cast<btBroadphaseInterface*>(&plain)}) {
            PairSet pairs = Pairs(*broadphase);
            ASSERT_TRUE(std::includes(pairs.begin(), pairs.end(), meeting.begin(), meeting.end())) << "step " << step;
            staleKept += static_cast<int>(pairs.size() - meeting.size());
        }
        paired += static_cast<int>(meeting.size());
    }
    for (const Thing& t : things) {
        tree.destroyProxy(t.tree, nullptr);  // Bullet's broadphase leaves its proxies to their owners
        plain.destroyProxy(t.plain, nullptr);
    }
    EXPECT_GT(paired, 600 * 10) << "the bodies must really meet";
    EXPECT_LT(staleKept, paired / 5) << "parted pairs must be dropped within a few steps";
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
        ray.m_rayDirectionInverse[a] = dir[a] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[a];
        ray.m_signs[a] = ray.m_rayDirectionInverse[a] < 0;
    }
    ray.m_lambda_max = dir.dot(to - from);
    plain.rayTest(from, to, ray);
    EXPECT_EQ(ray.proxies, std::vector<const btBroadphaseProxy*>{near});
    Found box;
    plain.aabbTest({-0.5f, -0.5f, 30}, {0.5f, 0.5f, 41}, box);
    EXPECT_EQ(box.proxies, std::vector<const btBroadphaseProxy*>{far});
}
}  // namespace
