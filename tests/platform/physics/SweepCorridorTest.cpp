#include "PhysicsFixture.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/StaticState.h"

#include <cstring>
#include <vector>

namespace {
// Fast bodies whose paths bend or meet something just off the line ahead of them: one falling
// onto the road, one flying level into a ramp that rises from the road, one over the ramp's
// top edge with little to spare, one climbing out over a beam, and one riding up a slope of
// short steps, close above it, into the steeper stretch that follows. A path found clear is stretched
// ahead, so each must still be stopped where Bullet's own sweep stops it.
class SweepCorridorTest : public PhysicsTest {
protected:
    static constexpr size_t kBodies = 5, kSteps = 90;

    static Rigidbody* Launch(const Vector3& at, const Vector3& velocity, bool gravity, const char* name) {
        Rigidbody* body = MakeBox(at, 150, {0.42f, 0.5f, 1.4f}, name);
        body->setUseGravity(gravity);
        body->setVelocity(velocity);
        return body;
    }

    std::vector<float> Simulate(bool fast, long long& clearSweeps) {
        StaticState::ResetAll();
        PhysicsWorld::Instance().setFastStep(fast);
        MakeRoad(0, 200);
        GameObject* ramp = GameObject::Create("Ramp");
        ramp->AddComponent<MeshCollider>()->SetMesh({{30, 0, -30}, {30, 0, 30}, {45, 1.2f, 30}, {45, 1.2f, -30}},
                                                     {0, 1, 2, 0, 2, 3});
        GameObject* beam = GameObject::Create("Beam");
        beam->transform()->setPosition({40, 4.3f, 20});
        beam->AddComponent<BoxCollider>()->setSize({1, 0.4f, 4});
        // A slope of 2 m steps, each rising 0.2 m, then steps rising 0.6 m.
        std::vector<Vector3> points;
        std::vector<int> indices;
        for (int i = 0; i <= 35; ++i) {
            const float x = static_cast<float>(i) * 2, y = i <= 30 ? x * 0.1f : 6 + (x - 60) * 0.3f;
            points.insert(points.end(), {{x, y, -43}, {x, y, -37}});
            if (i == 0) continue;
            const int a = 2 * i - 2;
            indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
        GameObject* slope = GameObject::Create("Slope");
        slope->transform()->setPosition({0, 0.01f, 0});
        slope->AddComponent<MeshCollider>()->SetMesh(points, indices);
        Steps(20);  // the grid takes them in
        std::vector<Rigidbody*> bodies{Launch({-20, 3, 0}, {30, 0, 0}, true, "Falling"),
                                       Launch({-20, 0.6f, 10}, {35, 0, 0}, false, "Ramped"),
                                       Launch({-20, 1.5f, -10}, {35, 0, 0}, false, "Clearing"),
                                       Launch({-20, 0.9f, 20}, {40, 2.2f, 0}, false, "Climbing"),
                                       Launch({0, 0.55f, -40}, {35, 3.5f, 0}, false, "Sloped")};
        std::vector<float> poses = PosesOverSteps(bodies, kSteps);
        clearSweeps = PhysicsWorld::Instance().clearSweeps();
        return poses;
    }
};
}  // namespace

TEST_F(SweepCorridorTest, PathsLeavingALineFoundClearAreSweptAsBulletSweepsThem) {
    long long slowClear = 0, fastClear = 0;
    const std::vector<float> bullet = Simulate(false, slowClear);
    const std::vector<float> fast = Simulate(true, fastClear);
    EXPECT_EQ(slowClear, 0);
    EXPECT_GT(fastClear, 50);  // most sweeps were passed over
    ASSERT_EQ(fast.size(), bullet.size());
    for (size_t i = 0; i < fast.size(); ++i)
        ASSERT_EQ(std::memcmp(&fast[i], &bullet[i], sizeof(float)), 0)
            << "value " << i % 7 << " of body " << i / 7 % kBodies << " after step " << i / (7 * kBodies) << ": "
            << fast[i] << " against " << bullet[i];
    // The ramp held the level one short of its far end; the falling one lies on the road.
    const size_t last = fast.size() - 7 * kBodies;
    EXPECT_LT(fast[last + 7], 45.0f);
    EXPECT_GT(fast[last + 1], 0.0f);
    EXPECT_LT(fast[last + 1], 1.0f);
    EXPECT_LT(fast[last + 28], 64.0f);  // the steeper stretch held the sloped one
}
