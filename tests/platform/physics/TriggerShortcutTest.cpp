#include "PhysicsFixture.h"

#include "platform/physics/CollisionDispatcher.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Time.h"

#include <set>
#include <string>
#include <vector>

namespace {
std::vector<std::string> log;

// Writes every trigger hook with the frame it came in.
class TriggerLog : public Component {
public:
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void OnTriggerStay(Collider& other) override { Write("stay", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }

private:
    void Write(const char* what, Collider& other) {
        log.push_back(std::to_string(Time::frameCount()) + " " + name() + " " + what + " " + other.name());
    }
};

// Holds a body to one velocity and spin, so it crawls or turns across a trigger's edge.
class Steady : public Component {
public:
    Rigidbody* body = nullptr;
    Vector3 velocity, spin;
    void FixedUpdate() override {
        body->setVelocity(velocity);
        body->setAngularVelocity(spin);
    }
};

struct Outcome {
    std::vector<std::string> events;
    std::vector<float> poses;  // every body's position and rotation after every step
    long long answered = 0;
    long long within = 0;
};

class TriggerShortcutTest : public PhysicsTest {
protected:
    static void MakeTrigger(const std::string& name, const Vector3& at, const Vector3& euler, const Vector3& size) {
        GameObject* object = GameObject::Create(name);
        object->transform()->setPosition(at);
        object->transform()->setRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
        auto* box = object->AddComponent<BoxCollider>();
        box->setSize(size);
        box->setIsTrigger(true);
        object->AddComponent<TriggerLog>();
    }

    static Rigidbody* Held(Rigidbody* body, const Vector3& velocity, const Vector3& spin) {
        auto* steady = body->gameObject()->AddComponent<Steady>();
        steady->body = body;
        steady->velocity = velocity;
        steady->spin = spin;
        return body;
    }

    // Trigger boxes turned every way, crossed fast, crawled over, turned across at their
    // corners and edges, sat in, and swept by a trigger that rides on a body.
    static std::vector<Rigidbody*> MakeScene() {
        MakeRoad(0, 60);
        MakeTrigger("Gate", {0, 1, 10}, {0, 30, 0}, {6, 3, 1});
        MakeTrigger("Zone", {2, 0.5f, 25}, {5, 10, 0}, {3, 1, 20});
        MakeTrigger("Cube", {-8, 1.2f, 4}, {35, 20, 50}, {1.5f, 1.5f, 1.5f});
        std::vector<Rigidbody*> bodies;
        Rigidbody* rider = MakeBox({0.5f, 0.3f, 0}, 200, {0.4f, 0.5f, 1.6f}, "Rider");
        rider->setVelocity({0.6f, 0, 22});
        bodies.push_back(rider);
        bodies.push_back(Held(MakeBox({-10.2f, 1.2f, 4}, 5, {0.6f, 0.6f, 0.6f}, "Crawler"), {0.6f, 0, 0.05f}, {}));
        // Wide and slow towards the cube's corner: its own face is what parts them.
        bodies.push_back(Held(MakeBox({-5.6f, 1.2f, 4}, 5, {1, 1.4f, 1.4f}, "Creeper"), {-0.25f, 0, 0}, {}));
        Rigidbody* turner = Held(MakeBox({-8.9f, 2.3f, 4.6f}, 5, {0.3f, 0.3f, 1.2f}, "Turner"), {0.1f, -0.05f, 0}, {0.4f, 1.1f, 0.7f});
        auto* fin = GameObject::Create("Fin", turner->transform())->AddComponent<BoxCollider>();
        fin->setCenter({0, 0.3f, 0.4f});
        fin->setSize({0.2f, 0.4f, 0.2f});
        bodies.push_back(turner);
        bodies.push_back(MakeBox({2.5f, 0.5f, 28}, 50, Vector3::one(), "Sitter"));
        Rigidbody* sweeper = Held(MakeBox({-6, 0.5f, 29.2f}, 50, {0.5f, 0.5f, 0.5f}, "Sweeper"), {1.5f, 0, 0}, {});
        GameObject* reach = GameObject::Create("Reach", sweeper->transform());
        auto* field = reach->AddComponent<BoxCollider>();
        field->setSize({2, 0.4f, 3});
        field->setIsTrigger(true);
        reach->AddComponent<TriggerLog>();
        bodies.push_back(sweeper);
        GameObject* ball = GameObject::Create("Ball");  // not made of boxes: Bullet's own answer
        ball->transform()->setPosition({-1, 0.5f, 0});
        ball->AddComponent<SphereCollider>()->setRadius(0.5f);
        auto* rolling = ball->AddComponent<Rigidbody>();
        rolling->setVelocity({0, 0, 12});
        bodies.push_back(rolling);
        for (Rigidbody* body : bodies) body->gameObject()->AddComponent<TriggerLog>();
        return bodies;
    }

    static CollisionDispatcher& Dispatcher() {
        return static_cast<CollisionDispatcher&>(*PhysicsWorld::Instance().dynamics().getDispatcher());
    }

    Outcome Simulate(bool fast, bool inside = true) {
        StaticState::ResetAll();
        log.clear();
        PhysicsWorld::Instance().setFastContacts(fast);
        Dispatcher().setInsideTriggers(inside);
        std::vector<Rigidbody*> bodies = MakeScene();
        Outcome run;
        run.poses = PosesOverSteps(bodies, 400);
        run.events = log;
        run.answered = PhysicsWorld::Instance().answeredTriggerPairs();
        run.within = Dispatcher().triggersWithin();
        return run;
    }
};
}  // namespace

TEST_F(TriggerShortcutTest, BoxTestKeepsEveryTriggerEventAndPose) {
    Outcome bullet = Simulate(false);
    Outcome fast = Simulate(true);
    EXPECT_EQ(bullet.answered, 0);
    EXPECT_GT(fast.answered, 500);
    ASSERT_EQ(fast.poses.size(), bullet.poses.size());
    for (size_t i = 0; i < fast.poses.size(); ++i)
        ASSERT_EQ(fast.poses[i], bullet.poses[i]) << "value " << i % 7 << " of body " << i / 7 % 7 << " after step "
                                                  << i / 49;
    EXPECT_EQ(fast.events, bullet.events);
    // Every trigger saw a body come and go, and every body but the sitter left one.
    std::set<std::string> seen;
    for (const std::string& line : fast.events) seen.insert(line.substr(line.find(' ') + 1));
    for (const char* pair : {"Gate exit Rider", "Zone exit Rider", "Cube exit Crawler", "Cube exit Turner", "Creeper enter Cube",
                             "Reach exit Sitter", "Zone stay Sitter", "Gate exit Ball"})
        EXPECT_TRUE(seen.count(pair)) << pair;
}

// A body well inside a trigger keeps its algorithms and overlaps without its bounds or the
// boxes' edge crossings being worked out: the same steps as with them.
TEST_F(TriggerShortcutTest, BodiesWellInsideATriggerKeepTheAnswers) {
    Outcome full = Simulate(true, false);
    Outcome inside = Simulate(true, true);
    EXPECT_EQ(full.within, 0);
    EXPECT_GT(inside.within, 50);
    EXPECT_EQ(inside.poses, full.poses);
    EXPECT_EQ(inside.events, full.events);
    EXPECT_EQ(inside.answered, full.answered);
}

// Walking the pairs ourselves gives Bullet's own pass over them, with the shortcuts and without:
// the same poses, and the same manifolds (whose order orders the solver's work) step by step.
TEST_F(TriggerShortcutTest, WalkingThePairsKeepsBulletsPass) {
    for (bool fast : {false, true}) {
        std::vector<float> poses[2];
        std::vector<int> manifolds[2];
        for (bool walk : {false, true}) {
            StaticState::ResetAll();
            PhysicsWorld::Instance().setFastContacts(fast);
            CollisionDispatcher& dispatcher = Dispatcher();
            dispatcher.setWalkPairs(walk);
            std::vector<Rigidbody*> bodies = MakeScene();
            for (int step = 0; step < 400; ++step) {
                std::vector<float> pose = PosesOverSteps(bodies, 1);
                poses[walk].insert(poses[walk].end(), pose.begin(), pose.end());
                for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
                    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
                    manifolds[walk].insert(manifolds[walk].end(), {manifold.getBody0()->getBroadphaseHandle()->m_uniqueId,
                                                                   manifold.getBody1()->getBroadphaseHandle()->m_uniqueId,
                                                                   manifold.getNumContacts()});
                }
                manifolds[walk].push_back(-1);
            }
        }
        EXPECT_EQ(poses[1], poses[0]) << (fast ? "with" : "without") << " the shortcuts";
        EXPECT_EQ(manifolds[1], manifolds[0]) << (fast ? "with" : "without") << " the shortcuts";
        EXPECT_GT(manifolds[0].size(), 400u * 8) << "the bodies must meet";
    }
}
