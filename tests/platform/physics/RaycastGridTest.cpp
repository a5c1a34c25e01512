#include "PhysicsFixture.h"

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

#include <cmath>
#include <functional>
#include <random>
#include <utility>

namespace {
constexpr int kTrackLayer = 9;

// Ray casts through the static grid must give what Bullet's own broadphase walk gives.
class RaycastGridTest : public PhysicsTest {
protected:
    std::mt19937 random{20261223};
    Rigidbody* self = nullptr;
    int hits = 0;

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }

    // A bumpy 40 m square of 2 m quads at `at`, turned by `yaw` degrees.
    MeshCollider* MakeTerrain(const Vector3& at, float yaw, int layer, const std::string& name) {
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        constexpr int kQuads = 20;
        for (int i = 0; i <= kQuads; ++i)
            for (int j = 0; j <= kQuads; ++j)
                vertices.push_back({2.0f * i - 20, 0.4f * std::sin(0.7f * i) * std::cos(0.9f * j), 2.0f * j - 20});
        for (int i = 0; i < kQuads; ++i)
            for (int j = 0; j < kQuads; ++j) {
                int a = i * (kQuads + 1) + j, b = a + kQuads + 1;
                triangles.insert(triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
            }
        GameObject* object = GameObject::Create(name);
        object->transform()->setPosition(at);
        object->transform()->setRotation(Quaternion::Euler(0, yaw, 0));
        object->layer = layer;
        auto* mesh = object->AddComponent<MeshCollider>();
        mesh->SetMesh(vertices, triangles);
        return mesh;
    }

    void Build() {
        PhysicsWorld::Instance().setExactBoxRays(false);  // Bullet's own answers for boxes too
        MakeTerrain({0, 0, 0}, 0, kTrackLayer, "Ground");
        MakeTerrain({30, 1.5f, 10}, 33, 0, "Ramp");
        // A zero-thickness wall standing on the ground.
        GameObject* wall = GameObject::Create("Wall");
        wall->AddComponent<MeshCollider>()->SetMesh({{-20, -1, 5}, {20, -1, 5}, {20, 3, 5}, {-20, 3, 5}}, {0, 1, 2, 0, 2, 3});
        GameObject* rock = GameObject::Create("Rock");
        rock->transform()->setPosition({-6, 0.5f, -4});
        rock->AddComponent<SphereCollider>()->setRadius(1.2f);
        GameObject* post = GameObject::Create("Post");
        post->transform()->setPosition({8, 1, -8});
        post->transform()->setRotation(Quaternion::Euler(20, 0, 10));
        post->AddComponent<CapsuleCollider>()->setHeight(3);
        GameObject* pier = GameObject::Create("Pier");  // wide enough for every ray to try
        pier->transform()->setPosition({10, -2, 0});
        pier->AddComponent<BoxCollider>()->setSize({70, 1, 60});
        GameObject* gate = GameObject::Create("Gate");
        gate->transform()->setPosition({0, 1, -10});
        auto* trigger = gate->AddComponent<BoxCollider>();
        trigger->setSize({10, 2, 1});
        trigger->setIsTrigger(true);
        for (int i = 0; i < 4; ++i) MakeBox({-12.0f + 6 * i, 1.5f, 12}, 50, {1, 1, 2}, "Crate");
        self = MakeBox({4, 1.5f, -2}, 200, {0.5f, 0.5f, 2}, "Bike");
        auto* sensor = GameObject::Create("Sensor", self->transform())->AddComponent<BoxCollider>();
        sensor->setSize({3, 1, 3});
        sensor->setIsTrigger(true);
        Steps(40);  // everything settles, and the still static colliders go into the grid
    }

    // A long ray along a side of a crate or of the rock, a few cm off it: Bullet's convex ray
    // test is approximate there and may report a hit just outside the shape's bounds.
    void Graze(Vector3& origin, Vector3& direction) {
        static const char* targets[] = {"Crate", "Bike", "Rock", "Post"};
        GameObject* target = GameObject::Find(targets[random() % 4]);
        Vector3 at = target->transform()->position();
        float side = Uniform(0.45f, 0.65f) * (random() % 2 ? 1.0f : -1.0f);
        origin = at + Vector3{side, Uniform(-0.3f, 0.3f), -10};
        direction = {Uniform(-0.01f, 0.01f), Uniform(-0.01f, 0.01f), 1};
    }

    RaycastHit Cast(bool fast, const Vector3& origin, const Vector3& direction, float reach, int mask, bool triggers,
                    const Rigidbody* from, const Rigidbody* passed, bool& hit) {
        PhysicsWorld& world = PhysicsWorld::Instance();
        world.setFastRays(fast);
        RaycastHit result;
        hit = world.Raycast(origin, direction, reach, mask, triggers, from, result, passed);
        world.setFastRays(true);
        return result;
    }

    // Many seeded rays, short and long, down and sideways, with every kind of filter.
    void CompareRays(int count) {
        const int masks[] = {Physics::kAllLayers, Physics::kDefaultRaycastLayers, ~(1 << kTrackLayer), 1 << kTrackLayer, 1, 0};
        for (int n = 0; n < count; ++n) {
            Vector3 origin{Uniform(-25, 45), Uniform(0.2f, 3), Uniform(-25, 30)};
            Vector3 direction = n % 2 ? Vector3{Uniform(-0.3f, 0.3f), -1, Uniform(-0.3f, 0.3f)}
                                      : Vector3{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
            if (n % 50 == 0) origin = self->transform()->position();  // from inside its own body
            if (n % 7 == 3) Graze(origin, direction);
            float reach = n % 7 == 3 ? 20 : n % 3 ? Uniform(0.1f, 3) : Uniform(3, 60);
            int mask = masks[n % 6];
            bool triggers = n % 4 == 0;
            const Rigidbody* from = n % 5 == 0 ? self : nullptr;
            const Rigidbody* passed = n % 5 == 1 ? self : nullptr;  // its shapes alone, not its sensor
            bool fastHit = false, bulletHit = false;
            RaycastHit fast = Cast(true, origin, direction, reach, mask, triggers, from, passed, fastHit);
            RaycastHit bullet = Cast(false, origin, direction, reach, mask, triggers, from, passed, bulletHit);
            ASSERT_EQ(fastHit, bulletHit) << "ray " << n;
            if (!fastHit) continue;
            ++hits;
            EXPECT_NEAR(fast.distance, bullet.distance, 1e-5f) << "ray " << n << " " << fast.collider->name() << " / " << bullet.collider->name() << " from " << origin.x << "," << origin.y << "," << origin.z << " dir " << direction.x << "," << direction.y << "," << direction.z << " mask " << mask << " trig " << triggers << " self " << (from != nullptr);
            // Two things hit at the same distance may come in either order.
            if (fast.collider != bullet.collider) continue;
            EXPECT_NEAR(Vector3::Distance(fast.normal, bullet.normal), 0, 1e-4f) << "ray " << n;
            EXPECT_NEAR(Vector3::Distance(fast.point, bullet.point), 0, 1e-4f) << "ray " << n;
            EXPECT_EQ(fast.rigidbody, bullet.rigidbody) << "ray " << n;
        }
    }
};
}  // namespace

TEST_F(RaycastGridTest, SameHitsAsBulletOverStaticAndMovingColliders) {
    Build();
    EXPECT_EQ(PhysicsWorld::Instance().gridColliders(), 7);
    CompareRays(3000);
    EXPECT_GT(hits, 500) << "the rays must really meet things";
}

TEST_F(RaycastGridTest, SameHitsAfterAMeshLeavesAndAnotherMoves) {
    Build();
    CompareRays(500);
    auto* ground = GameObject::Find("Ground")->GetComponent<MeshCollider>();
    ground->setEnabled(false);
    GameObject::Find("Ramp")->transform()->setPosition({26, 1, 6});
    Steps(1);  // the ramp's new place reaches Bullet in the step
    CompareRays(500);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 20, 1 << kTrackLayer)) << "the ground left";
    EXPECT_EQ(PhysicsWorld::Instance().gridColliders(), 5);
    Steps(20);  // the grid is built again without the ground and with the ramp in its new place
    EXPECT_EQ(PhysicsWorld::Instance().gridColliders(), 6);
    CompareRays(500);
    self->setCenterOfMass({0, 0.2f, 0.3f});  // moves the body's frame between steps
    CompareRays(200);
    ground->setEnabled(true);
    CompareRays(200);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 20, 1 << kTrackLayer)) << "the ground is back";
}

// The sweep that stops fast bodies is skipped when nothing is near their path; a road or
// wall already in the grid must still stop them.
TEST_F(PhysicsTest, FastBodiesStopAtThinRoadsAndWallsInTheGrid) {
    MakeRoad();
    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<MeshCollider>()->SetMesh({{20, 0, -10}, {20, 0, 10}, {20, 6, 10}, {20, 6, -10}}, {0, 1, 2, 0, 2, 3});
    Steps(20);
    ASSERT_EQ(PhysicsWorld::Instance().gridColliders(), 2);
    Rigidbody* falling = MakeBox({0, 5, 0}, 200, {1, 0.5f, 2}, "Falling");
    falling->setVelocity({0, -100, 0});  // 2 m a step against a road of no thickness
    Rigidbody* flying = MakeBox({-10, 3, 0}, 200, {1, 0.5f, 2}, "Flying");
    flying->setUseGravity(false);
    flying->setVelocity({100, 0, 0});
    Steps(30);
    EXPECT_GT(falling->transform()->position().y, 0.0f);
    EXPECT_LT(falling->transform()->position().y, 1.0f);
    EXPECT_LT(flying->transform()->position().x, 20.0f);
    EXPECT_GT(flying->transform()->position().x, 18.0f);
}

// A static collider whose pose changes only through a parent, or through a new parent, must
// still be moved in the physics, both while it is new to the grid and after the grid took it.
TEST_F(PhysicsTest, StaticCollidersFollowEveryChangeOfTheirWorldPose) {
    for (bool fast : {true, false}) {
        PhysicsWorld::Instance().setFastStep(fast);
        GameObject* base = GameObject::Create("Base");
        base->transform()->setPosition({0, 0, fast ? 0.0f : 100.0f});
        GameObject* arm = GameObject::Create("Arm", base->transform());
        GameObject* block = GameObject::Create("Block", arm->transform());
        block->AddComponent<BoxCollider>();
        GameObject* other = GameObject::Create("Other");
        other->transform()->setPosition({0, 0, -40});
        Steps(20);  // in the grid
        const std::pair<const char*, std::function<void()>> moves[] = {
            {"own move", [&] { block->transform()->setLocalPosition({0, 0, 5}); }},
            {"grandparent moves", [&] { base->transform()->Translate({10, 0, 0}); }},
            {"parent turns", [&] { arm->transform()->setLocalRotation(Quaternion::Euler(0, 90, 0)); }},
            {"parent moves in its parent", [&] { arm->transform()->setLocalPosition({0, 0, 10}); }},
            {"new parent", [&] { block->transform()->SetParent(other->transform(), false); }},
            {"new grandparent scales", [&] { other->transform()->setLocalScale({1, 1, 3}); }},
        };
        for (const auto& [name, move] : moves) {
            const Vector3 was = block->transform()->position();
            move();
            const Vector3 now = block->transform()->position();
            ASSERT_GT((now - was).magnitude(), 2) << name;
            for (int steps : {1, 20}) {  // moved in the step, then in the grid's rebuild
                SCOPED_TRACE(::testing::Message() << name << " after " << steps << (fast ? "" : ", slow"));
                Steps(steps);
                RaycastHit hit;
                EXPECT_TRUE(Physics::Raycast(now + Vector3{0, 5, 0}, Vector3::down(), hit, 10));
                EXPECT_FALSE(Physics::Raycast(was + Vector3{0, 5, 0}, Vector3::down(), hit, 10));
            }
        }
    }
}
