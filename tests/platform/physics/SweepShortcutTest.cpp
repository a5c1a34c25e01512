#include "PhysicsFixture.h"

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/StaticState.h"

#include <LinearMath/btAabbUtil2.h>

#include <limits>
#include <random>
#include <vector>

namespace {
constexpr size_t kBodies = 9;

class SweepShortcutTest : public PhysicsTest {
protected:
    // Fast bodies against a road, a wall, a post and a far road, all in the ray grid: falling
    // onto the road, into the wall, into the post, just past the post, and skimming the road.
    static std::vector<Rigidbody*> MakeScene() {
        MakeRoad();
        MakeRoad(-30, 20, "Far")->transform()->setPosition({0, 0, 200});
        GameObject* wall = GameObject::Create("Wall");
        wall->AddComponent<MeshCollider>()->SetMesh({{20, 0, -10}, {20, 0, 10}, {20, 6, 10}, {20, 6, -10}},
                                                    {0, 1, 2, 0, 2, 3});
        GameObject* post = GameObject::Create("Post");
        post->transform()->setPosition({0, 1, 10});
        post->AddComponent<BoxCollider>()->setSize({1, 2, 1});
        PlayerLoop::Frame(0.02);
        for (int i = 0; i < 20; ++i) PlayerLoop::Frame(0.02);  // the grid takes them in
        std::vector<Rigidbody*> bodies;
        auto launch = [&](const Vector3& at, const Vector3& velocity, const char* name) {
            Rigidbody* body = MakeBox(at, 200, std::string(name) == "Turned" ? Vector3{3, 0.5f, 0.3f} : Vector3{1, 0.5f, 1}, name);
            body->setUseGravity(false);
            body->setVelocity(velocity);
            bodies.push_back(body);
        };
        launch({0, 5, 0}, {0, -100, 0}, "Falling");
        launch({-10, 3, 0}, {100, 0, 0}, "Walled");
        launch({0, 1, -10}, {0, 0, 90}, "Posted");
        launch({1.5f, 1, -10}, {0, 0, 90}, "Grazing");
        launch({-30, 0.5f, 5}, {80, 0, 0}, "Skimming");
        // Side by side: a long, turned body whose bounds reach the other's path while its box
        // stays ahead of it; and one that runs into a slower one from behind (bodies, unlike
        // the grid's colliders, are swept box by box).
        launch({-10, 3, 30}, {60, 0, 0}, "Beside");
        launch({-10, 3, 31.3f}, {60, 0, 0}, "Turned");
        bodies.back()->transform()->setRotation(Quaternion::Euler(0, 40, 0));
        launch({-10, 3, 40}, {90, 0, 0}, "Chasing");
        launch({-8, 3, 40}, {10, 0, 0}, "Chased");
        return bodies;
    }

    std::vector<float> Simulate(bool grid) {
        StaticState::ResetAll();
        PhysicsWorld::Instance().setFastRays(grid);
        std::vector<Rigidbody*> bodies = MakeScene();
        std::vector<float> poses = PosesOverSteps(bodies, 40);
        EXPECT_EQ(PhysicsWorld::Instance().gridColliders(), 4);
        return poses;
    }
};
}  // namespace

// The sweep passes over grid colliders nothing of which is near the path: it must stop every
// body where Bullet's full sweep does.
TEST_F(SweepShortcutTest, PassingOverFarCollidersStopsBodiesWhereBulletDoes) {
    std::vector<float> bullet = Simulate(false);
    std::vector<float> fast = Simulate(true);
    ASSERT_EQ(fast.size(), bullet.size());
    for (size_t i = 0; i < fast.size(); ++i)
        ASSERT_EQ(fast[i], bullet[i]) << "value " << i % 7 << " of body " << i / 7 % kBodies << " after step "
                                      << i / (7 * kBodies);
    // Each stopped where it first touched and stayed on that side, or flew on past the post.
    const size_t last = fast.size() - 7 * kBodies;
    EXPECT_GT(fast[last + 1], 0.0f);       // Falling: on the road, not through it
    EXPECT_LT(fast[last + 7], 20.0f);      // Walled: short of the wall
    EXPECT_LT(fast[last + 14 + 2], 10.0f); // Posted: short of the post
    EXPECT_GT(fast[last + 21 + 2], 10.0f); // Grazing: past it
}

// The movers' bounds are met with all three axes at once: the answers of Bullet's box test,
// for boxes apart, touching by a face, an edge or a corner, inside one another, signed zeros,
// infinities and NaNs (which separate nothing there).
TEST(SweepBoundsTest, MeetAsBulletsBoxTest) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> values = {-2, -1, -0.0f, 0, 1e-30f, 1, 2, inf, -inf, nan};
    std::mt19937 random(5);
    std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
    int met = 0, apart = 0;
    for (int i = 0; i < 200000; ++i) {
        btVector3 v[4];
        for (btVector3& corner : v) corner = btVector3(values[pick(random)], values[pick(random)], values[pick(random)]);
        // Garbage in the unused lane must not matter.
        for (btVector3& corner : v) corner.m_floats[3] = values[pick(random)];
        const bool bullet = TestAabbAgainstAabb2(v[0], v[1], v[2], v[3]);
        ASSERT_EQ(PhysicsWorld::BoundsMeet(v[0], v[1], v[2], v[3]), bullet) << i;
        (bullet ? met : apart) += 1;
    }
    EXPECT_GT(met, 1000);
    EXPECT_GT(apart, 1000);
}
