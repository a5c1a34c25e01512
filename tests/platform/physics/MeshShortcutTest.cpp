#include "PhysicsFixture.h"

#include "platform/physics/Collision.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Time.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::vector<std::string> log;

// Writes each collision enter with its contact count and first point, bit for bit.
class EnterLog : public Component {
public:
    void OnCollisionEnter(const Collision& collision) override {
        std::ostringstream line;
        line.precision(9);
        line << Time::frameCount() << " " << name() << " hits " << collision.collider->name() << " "
             << collision.contacts.size();
        if (!collision.contacts.empty()) {
            const Vector3& p = collision.contacts.front().point;
            line << " at " << p.x << "," << p.y << "," << p.z;
        }
        log.push_back(line.str());
    }
};

struct Outcome {
    std::vector<std::string> enters;
    std::vector<float> poses;  // every body's position and rotation after every step
    long long skipped = 0;
    long long remembered = 0;  // skips that took the pass before's empty manifolds
};

class MeshShortcutTest : public PhysicsTest {
protected:
    // Rolling ground of many small triangles, `half` m each way, with a tall wall along one
    // side so the mesh's bounds hold every body, as a whole track's do.
    static void MakeHills(float half) {
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        const int n = static_cast<int>(half);
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c <= n; ++c) {
                float x = -half + 2.0f * c, z = -half + 2.0f * r;
                vertices.push_back({x, 0.3f * std::sin(x * 0.4f) * std::cos(z * 0.3f), z});
            }
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                int a = r * (n + 1) + c, b = a + 1, d = a + n + 1, e = d + 1;
                triangles.insert(triangles.end(), {a, d, b, b, d, e});
            }
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {{-half, 0, half}, {half, 0, half}, {half, 15, half}, {-half, 15, half}});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        auto* mesh = GameObject::Create("Hills")->AddComponent<MeshCollider>();
        mesh->SetMesh(vertices, triangles);
    }

    static Rigidbody* Logged(Rigidbody* body) {
        body->gameObject()->AddComponent<EnterLog>();
        return body;
    }

    // Bodies resting, sliding, bouncing, tumbling and falling onto the hills and a kerb.
    static std::vector<Rigidbody*> MakeScene() {
        MakeHills(20);
        MakeRoad(0.2f, 3, "Kerb")->transform()->setPosition({8, 0, 8});
        std::vector<Rigidbody*> bodies;
        bodies.push_back(Logged(MakeBox({0, 0.9f, 0}, 5, {1, 1, 2}, "Resting")));
        Rigidbody* slider = Logged(MakeBox({-10, 0.8f, -4}, 5, {1, 0.5f, 2}, "Sliding"));
        slider->setVelocity({9, 0, 1});
        bodies.push_back(slider);
        GameObject* ball = GameObject::Create("Bouncing");
        ball->transform()->setPosition({4, 4, -6});
        auto* sphere = ball->AddComponent<SphereCollider>();
        sphere->setRadius(0.4f);
        PhysicMaterial* rubber = PhysicMaterial::Get("Rubber");
        rubber->bounciness = 0.9f;
        sphere->setMaterial(rubber);
        auto* bouncer = ball->AddComponent<Rigidbody>();
        bouncer->setVelocity({1, 0, 2});
        bodies.push_back(Logged(bouncer));
        Rigidbody* tumbler = Logged(MakeBox({6, 1.5f, 6}, 3, {0.5f, 0.5f, 1.5f}, "Tumbling"));
        auto* nose = GameObject::Create("Nose", tumbler->transform())->AddComponent<BoxCollider>();
        nose->setCenter({0, 0.4f, 0.6f});
        nose->setSize({0.3f, 0.3f, 0.3f});
        tumbler->setVelocity({2, 5, 3});
        tumbler->setAngularVelocity({3, 1, 4});
        bodies.push_back(tumbler);
        bodies.push_back(Logged(MakeBox({-6, 12, 6}, 2, Vector3::one(), "Falling")));
        return bodies;
    }

    Outcome Simulate(bool fast) {
        StaticState::ResetAll();
        log.clear();
        PhysicsWorld::Instance().setFastContacts(fast);
        std::vector<Rigidbody*> bodies = MakeScene();
        Outcome run;
        run.poses = PosesOverSteps(bodies, 250);
        run.enters = log;
        run.skipped = PhysicsWorld::Instance().skippedPairs();
        run.remembered = PhysicsWorld::Instance().rememberedSkips();
        return run;
    }

    // A box flying fast without gravity, low over the hills and sinking slowly onto them.
    Outcome Skim(bool fast) {
        StaticState::ResetAll();
        log.clear();
        PhysicsWorld::Instance().setFastContacts(fast);
        MakeHills(20);
        Rigidbody* skimmer = Logged(MakeBox({4, 1.25f, -15}, 2, {1, 1, 2}, "Skimmer"));
        skimmer->setUseGravity(false);
        skimmer->setVelocity({0, -0.6f, 15});
        Outcome run;
        run.poses = PosesOverSteps({skimmer}, 80);
        run.enters = log;
        run.skipped = PhysicsWorld::Instance().skippedPairs();
        run.remembered = PhysicsWorld::Instance().rememberedSkips();
        return run;
    }
};
}  // namespace

TEST_F(MeshShortcutTest, SkippingFarMeshesKeepsEveryContactAndPose) {
    Outcome bullet = Simulate(false);
    Outcome fast = Simulate(true);
    EXPECT_EQ(bullet.skipped, 0);
    EXPECT_GT(fast.skipped, 100);  // airborne bodies skip the hills most steps
    EXPECT_GT(fast.remembered, fast.skipped / 2);  // mostly in runs of steps
    ASSERT_EQ(fast.poses.size(), bullet.poses.size());
    for (size_t i = 0; i < fast.poses.size(); ++i)
        ASSERT_EQ(fast.poses[i], bullet.poses[i]) << "value " << i % 7 << " of body " << i / 7 % 5 << " after step "
                                                  << i / 35;
    EXPECT_EQ(fast.enters, bullet.enters);
    // Every kind of body met the ground, and the ball came back down on it after bouncing.
    for (const char* who : {"Resting", "Sliding", "Bouncing", "Tumbling", "Falling"}) {
        int hits = 0;
        for (const std::string& line : fast.enters) hits += line.find(std::string(" ") + who + " hits") != std::string::npos;
        EXPECT_GE(hits, std::string(who) == "Bouncing" ? 2 : 1) << who;
    }
}

// A body skimming the hills fast renews its box clear of them every few steps while it sinks
// onto a crest: each step must match Bullet's, and the crest must be met.
TEST_F(MeshShortcutTest, SkimmingBodyMeetsTheHillsAsBulletDoes) {
    Outcome bullet = Skim(false);
    Outcome fast = Skim(true);
    EXPECT_GT(fast.skipped, 40);
    EXPECT_GT(fast.remembered, 20);
    ASSERT_EQ(fast.poses.size(), bullet.poses.size());
    for (size_t i = 0; i < fast.poses.size(); ++i)
        ASSERT_EQ(fast.poses[i], bullet.poses[i]) << "value " << i % 7 << " after step " << i / 7;
    EXPECT_EQ(fast.enters, bullet.enters);
    ASSERT_FALSE(fast.enters.empty());
    EXPECT_NE(fast.enters.front().find("Skimmer hits Hills"), std::string::npos) << fast.enters.front();
}

// A body among more meshes than a body keeps few of: each pair takes its own skip of the pass
// before, and the steps stay Bullet's.
TEST_F(MeshShortcutTest, BodyAmongManyMeshesRemembersEachPairsSkip) {
    auto run = [this](bool fast) {
        StaticState::ResetAll();
        PhysicsWorld::Instance().setFastContacts(fast);
        for (int i = 0; i < 5; ++i) MakeHills(20.0f + 2 * i);
        Rigidbody* glider = MakeBox({0, 6, -10}, 2, {1, 1, 2}, "Glider");
        glider->setUseGravity(false);
        glider->setVelocity({0, -0.5f, 2});
        Outcome out;
        out.poses = PosesOverSteps({glider}, 60);
        out.skipped = PhysicsWorld::Instance().skippedPairs();
        out.remembered = PhysicsWorld::Instance().rememberedSkips();
        return out;
    };
    Outcome bullet = run(false);
    Outcome fast = run(true);
    EXPECT_GE(fast.skipped, 5 * 50);
    EXPECT_GE(fast.remembered, fast.skipped - 5 * 2);  // all but each pair's first skip or so
    EXPECT_EQ(fast.poses, bullet.poses);
}
