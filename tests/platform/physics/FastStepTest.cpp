#include "PhysicsFixture.h"

#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/StaticState.h"

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
// Bodies racing along a long road at sweeping speed: one into a wall that stood from the
// start, one into a wall put up just ahead of it mid-run, one skimming a bump in the road, one
// turning, one with drag. Each run is compared bit for bit with the step's shortcuts off.
class FastStepTest : public PhysicsTest {
protected:
    static constexpr size_t kSteps = 120;

    struct Run {
        std::vector<float> poses;
        long long clearSweeps = 0;
    };

    static void MakeWall(const char* name, const Vector3& at) {
        GameObject* wall = GameObject::Create(name);
        wall->transform()->setPosition(at);
        wall->AddComponent<MeshCollider>()->SetMesh({{0, 0, -3}, {0, 0, 3}, {0, 4, 3}, {0, 4, -3}}, {0, 1, 2, 0, 2, 3});
    }

    static Rigidbody* Launch(const Vector3& at, const Vector3& velocity, const char* name) {
        Rigidbody* body = MakeBox(at, 150, {0.42f, 0.5f, 1.4f}, name);
        body->setUseGravity(false);
        body->setVelocity(velocity);
        return body;
    }

    // Where body `body` (of five) first moved less than most of a free step along x (m).
    static float FirstHeldAt(const std::vector<float>& poses, size_t body) {
        for (size_t step = 1; step < kSteps; ++step) {
            const float x = poses[step * 35 + body * 7];
            if (x - poses[(step - 1) * 35 + body * 7] < 0.5f) return x;
        }
        return 1e9f;
    }

    Run Simulate(bool fast) {
        StaticState::ResetAll();
        PhysicsWorld::Instance().setFastStep(fast);
        MakeRoad(0, 200);
        MakeWall("Standing", {60, 0, 0});
        GameObject* bump = GameObject::Create("Bump");
        bump->transform()->setPosition({0, 0, 20});
        bump->AddComponent<BoxCollider>()->setSize({2, 0.9f, 2});
        Steps(20);  // the grid takes them in
        std::vector<Rigidbody*> bodies;
        bodies.push_back(Launch({-10, 0.9f, 0}, {30, 0, 0}, "Walled"));
        bodies.push_back(Launch({-10, 0.9f, 10}, {30, 0, 0}, "Surprised"));
        bodies.push_back(Launch({-30, 0.9f, 20}, {30, 0, 0}, "Skimming"));
        Rigidbody* turning = Launch({-10, 0.9f, -20}, {30, 0, 0}, "Turning");
        turning->setAngularVelocity({0, 1.5f, 0});
        bodies.push_back(turning);
        Rigidbody* dragged = Launch({-10, 0.9f, -40}, {40, 0, 0}, "Dragged");
        dragged->setDrag(0.5f);
        dragged->setAngularDrag(2);
        dragged->setAngularVelocity({0.5f, 0, 2});
        bodies.push_back(dragged);
        Run run;
        run.poses = PosesOverSteps(bodies, 30);
        // Up just ahead of a body whose path the grid had found clear well past it.
        MakeWall("Sudden", {bodies[1]->transform()->position().x + 2.5f, 0, 10});
        std::vector<float> more = PosesOverSteps(bodies, kSteps - 30);
        run.poses.insert(run.poses.end(), more.begin(), more.end());
        run.clearSweeps = PhysicsWorld::Instance().clearSweeps();
        return run;
    }
};
}  // namespace

TEST_F(FastStepTest, ShortcutsGiveBulletsStepBitForBit) {
    Run bullet = Simulate(false);
    Run fast = Simulate(true);
    EXPECT_EQ(bullet.clearSweeps, 0);
    EXPECT_GT(fast.clearSweeps, 100);  // most sweeps reuse a box found clear before
    ASSERT_EQ(fast.poses.size(), bullet.poses.size());
    for (size_t i = 0; i < fast.poses.size(); ++i)
        ASSERT_EQ(std::memcmp(&fast.poses[i], &bullet.poses[i], sizeof(float)), 0)
            << "value " << i % 7 << " of body " << i / 7 % 5 << " after step " << i / 35 << ": " << fast.poses[i]
            << " against " << bullet.poses[i];
    // Each wall first held its body short of it, the second though it came after the grid was built.
    EXPECT_LT(FirstHeldAt(fast.poses, 0), 60.0f);
    const float sudden = fast.poses[29 * 35 + 7] + 2.5f;
    EXPECT_LT(FirstHeldAt(fast.poses, 1), sudden);
    EXPECT_GT(FirstHeldAt(fast.poses, 1), sudden - 1);
}

// One sincos gives btSin's and btCos's bits over every half turn a step may take (the angle
// limit keeps it under a quarter turn), in fine steps, and on larger angles too.
TEST(FastStepIntegrationTest, SineCosineGivesBulletsBits) {
    int tried = 0;
    auto same = [&](float angle) {
        float sine, cosine;
        DynamicsWorld::SineCosine(angle, sine, cosine);
        const float bulletSine = btSin(angle), bulletCosine = btCos(angle);
        ++tried;
        return std::memcmp(&sine, &bulletSine, sizeof sine) == 0 && std::memcmp(&cosine, &bulletCosine, sizeof cosine) == 0;
    };
    for (float angle = 1e-4f; angle < 0.8f; angle = std::nextafter(angle + angle * 3e-6f, 1.0f))
        ASSERT_TRUE(same(angle)) << angle;
    for (float angle : {0.0f, -0.0f, -0.3f, 3.1415927f, 100.0f, -2e4f, 1e9f}) ASSERT_TRUE(same(angle)) << angle;
    EXPECT_GT(tried, 1000000);
}

// Integrating a pose with the rotation worked out once gives Bullet's body's integration to the
// bit: at rest, turning slowly (Taylor's sinc), fast (the angle limit), far away, nearly upside down.
TEST(FastStepIntegrationTest, IntegrateGivesBulletsBits) {
    struct Case {
        btVector3 at;
        btQuaternion rotation;
        btVector3 linear, angular;
    };
    const Case cases[] = {
        {{0, 0, 0}, btQuaternion::getIdentity(), {0, 0, 0}, {0, 0, 0}},
        {{1, 0.88f, -3}, btQuaternion(0.3f, 0, 0), {28, -0.4f, 11}, {0.01f, 0.02f, -0.01f}},
        {{-2e4f, 7, 3e4f}, btQuaternion(2.8f, 0.2f, -0.1f), {-40, 0, 3}, {0.4f, 6.9f, -1.2f}},
        {{5, 1, 5}, btQuaternion(1, 3.1f, 0.5f), {0, -9.81f, 0}, {300, -200, 150}},
        {{0, -0.0f, 0}, btQuaternion(-0.7f, 1.57f, 0), {1e-6f, 0, -1e-6f}, {1e-5f, 0, 0}},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    std::mt19937 random(5);  // and many turned and spinning every way, where a sum's order would show
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    for (int i = 0; i < 300; ++i)
        all.push_back({{uniform(-500, 500), uniform(-5, 50), uniform(-500, 500)},
                       btQuaternion(uniform(-3.2f, 3.2f), uniform(-1.6f, 1.6f), uniform(-3.2f, 3.2f)),
                       {uniform(-60, 60), uniform(-20, 20), uniform(-60, 60)},
                       {uniform(-8, 8), uniform(-8, 8), uniform(-8, 8)}});
    for (btScalar seconds : {0.02f, 0.001f, 0.25f}) {
        for (const Case& c : all) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
            btRigidBody body(info);
            body.setWorldTransform(btTransform(c.rotation, c.at));
            body.setLinearVelocity(c.linear);
            body.setAngularVelocity(c.angular);
            btTransform bullet, ours;
            body.predictIntegratedTransform(seconds, bullet);
            DynamicsWorld::Integrate(body.getWorldTransform(), body.getWorldTransform().getRotation(), c.linear, c.angular,
                                     seconds, ours);
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(std::memcmp(&ours.getBasis()[r].x(), &bullet.getBasis()[r].x(), 3 * sizeof(float)), 0)
                    << "row " << r << " at " << c.at.x() << " over " << seconds;
            EXPECT_EQ(std::memcmp(&ours.getOrigin().x(), &bullet.getOrigin().x(), 3 * sizeof(float)), 0);
        }
    }
}

namespace {
// Boxes under gravity: one spinning freely about a tilted axis high above the road, one
// dropped onto it (contacts start mid-run), one thrown up and turning. Poses and velocities
// after each step, with the step's shortcuts on or off.
class FreeSolveTest : public PhysicsTest {
protected:
    struct Run {
        std::vector<float> values;
        long long freeSteps = 0;
    };

    Run Simulate(bool fast) {
        StaticState::ResetAll();
        PhysicsWorld::Instance().setFastStep(fast);
        MakeRoad(0, 100);
        std::vector<Rigidbody*> bodies = {MakeBox({0, 40, 0}, 150, {0.42f, 0.5f, 1.4f}, "Spinning"),
                                          MakeBox({5, 1.2f, 5}, 20, {1, 0.6f, 2}, "Dropped"),
                                          MakeBox({-5, 3, 0}, 3, {0.3f, 0.2f, 0.9f}, "Thrown")};
        bodies[0]->setAngularVelocity({0.8f, -2.5f, 1.9f});
        bodies[0]->setAngularDrag(0);
        bodies[2]->setVelocity({4, 9, -1});
        bodies[2]->setAngularVelocity({-3, 0.4f, 6});
        Run run;
        for (int step = 0; step < 90; ++step) {
            Steps(1);
            for (Rigidbody* body : bodies) {
                const Vector3 p = body->transform()->position(), v = body->velocity(), w = body->angularVelocity();
                const Quaternion q = body->transform()->rotation();
                run.values.insert(run.values.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z});
            }
        }
        run.freeSteps = static_cast<DynamicsWorld&>(PhysicsWorld::Instance().dynamics()).freeSteps();
        return run;
    }
};
}  // namespace

TEST_F(FreeSolveTest, StepsWithNothingToSolveGiveBulletsSolveBitForBit) {
    Run bullet = Simulate(false);
    Run fast = Simulate(true);
    EXPECT_EQ(bullet.freeSteps, 0);
    EXPECT_GT(fast.freeSteps, 5);   // before the dropped box lands
    EXPECT_LT(fast.freeSteps, 90);  // and Bullet's solve once it rests on the road
    ASSERT_EQ(fast.values.size(), bullet.values.size());
    for (size_t i = 0; i < fast.values.size(); ++i)
        ASSERT_EQ(std::memcmp(&fast.values[i], &bullet.values[i], sizeof(float)), 0)
            << "value " << i % 13 << " of body " << i / 13 % 3 << " after step " << i / 39 << ": " << fast.values[i]
            << " against " << bullet.values[i];
}
