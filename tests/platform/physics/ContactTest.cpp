/*
 * Checks which contact hooks components hear, when, and with what data. Recorder components append
 * trigger hooks to one shared list and keep collisions on themselves; the tests set bodies moving,
 * step the world and read both afterwards. The fixture empties the list and turns gravity off
 * before each test, so a test that needs bodies to fall sets gravity itself.
 */
#include "PhysicsFixture.h"

#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/PhysicMaterial.h"

#include <string>
#include <vector>

namespace {
// Shared by all recorders, so it keeps the order of calls across receivers.
std::vector<std::string> events;

// Writes every contact hook as "<receiver> <hook> <other>".
class Recorder : public Component {
public:
    // Copies, because the hook only gets a reference and the tests look at them after the steps.
    std::vector<Collision> collisions;
    Vector3 positionAtEnter;

    void OnTriggerEnter(Collider& other) override {
        positionAtEnter = transform()->position();
        events.push_back(name() + " enter " + other.name());
    }
    void OnTriggerStay(Collider& other) override { events.push_back(name() + " stay " + other.name()); }
    void OnTriggerExit(Collider& other) override { events.push_back(name() + " exit " + other.name()); }
    void OnCollisionEnter(const Collision& collision) override { collisions.push_back(collision); }
};

class ContactTest : public PhysicsTest {
protected:
    ContactTest() {
        events.clear();
        Physics::gravity = Vector3::zero();
    }

    static BoxCollider* MakeTrigger(const Vector3& position, const Vector3& size) {
        GameObject* gate = GameObject::Create("Gate");
        gate->transform()->setPosition(position);
        auto* box = gate->AddComponent<BoxCollider>();
        box->setSize(size);
        box->setIsTrigger(true);
        // The gate records too, so a test can compare both sides of one overlap.
        gate->AddComponent<Recorder>();
        return box;
    }

    // Keeps the entries that start with the receiver's name, in order. The added space makes the
    // name match whole: "Bike" does not pick up an entry of "Bike2".
    static std::vector<std::string> Of(const std::string& receiver) {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind(receiver + " ", 0) == 0) out.push_back(e);
        return out;
    }
};
}  // namespace

TEST_F(ContactTest, TriggerReportsEnterStayExitInOrderAfterTheStep) {
    MakeTrigger({0, 0, 5}, {4, 4, 1});
    Rigidbody* bike = MakeBox({0, 0, 0}, 1, {1, 1, 1}, "Bike");
    auto* recorder = bike->gameObject()->AddComponent<Recorder>();
    // The overlap lasts while the bike covers the gate's 1 m of depth plus its own 1 m of length:
    // 2 m at 0.2 m a step. The 60 steps carry it 12 m, well out the other side.
    bike->setVelocity({0, 0, 10});  // 0.2 m a step: inside the gate for about 10 steps
    Steps(60);
    std::vector<std::string> seen = Of("Bike");
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "Bike enter Gate");
    EXPECT_EQ(seen.back(), "Bike exit Gate");
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], "Bike stay Gate");
    EXPECT_GE(seen.size(), 8u);
    // The gate hears the same story about the bike.
    EXPECT_EQ(Of("Gate").front(), "Gate enter Bike");
    EXPECT_EQ(Of("Gate").size(), seen.size());
    // Delivered after the step: the bike is already where the step that touched put it.
    EXPECT_GT(recorder->positionAtEnter.z, 5 - 0.5f - 0.5f);
}

TEST_F(ContactTest, DisablingOrDestroyingAColliderEndsItsOverlaps) {
    MakeTrigger({0, 0, 0}, {4, 4, 4});
    Rigidbody* bike = MakeBox({0, 0, 0}, 1, {1, 1, 1}, "Bike");
    Steps(2);
    ASSERT_EQ(Of("Gate").front(), "Gate enter Bike");
    events.clear();
    bike->GetComponent<BoxCollider>()->setEnabled(false);
    // No step lies in between: disabling the collider itself delivers the exit.
    EXPECT_EQ(Of("Gate"), std::vector<std::string>{"Gate exit Bike"});
    Steps(2);
    EXPECT_EQ(Of("Gate").size(), 1u);  // no stay for a collider that is gone
    bike->GetComponent<BoxCollider>()->setEnabled(true);
    Steps(1);
    // After the exit, the same pair counts as new and gets an enter rather than a stay.
    EXPECT_EQ(Of("Gate").back(), "Gate enter Bike");
    events.clear();
    Object::Destroy(bike->gameObject());  // at the end of the frame, after its fixed step
    Steps(1);
    // Destruction waits for the frame's end, so the fixed step still finds the pair overlapping
    // and reports one last stay before the exit.
    EXPECT_EQ(Of("Gate"), (std::vector<std::string>{"Gate stay Bike", "Gate exit Bike"}));
    Steps(2);
    EXPECT_EQ(Of("Gate").size(), 2u);
}

TEST_F(ContactTest, CollisionReportsRelativeVelocityAndContactsOnce) {
    Physics::gravity = {0, -9.81f, 0};
    MakeRoad();
    Rigidbody* box = MakeBox({0, 0.6f, 0}, 2);
    auto* recorder = box->gameObject()->AddComponent<Recorder>();
    // Gravity adds about 0.2 m/s in a step of 0.02 s, so the tolerance of 0.3 on the impact speed
    // has room for one step of falling.
    box->setVelocity({0, -6, 0});
    Steps(60);
    ASSERT_EQ(recorder->collisions.size(), 1u);  // resting on afterwards is no new contact
    const Collision& hit = recorder->collisions.front();
    EXPECT_EQ(hit.gameObject->name, "Road");
    // The road has a collider but no body, so there is no Rigidbody to name.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.relativeVelocity.y, 6.0f, 0.3f);  // the road's velocity minus the box's
    EXPECT_NEAR(hit.relativeVelocity.x, 0, 1e-3f);
    ASSERT_GT(hit.contactCount(), 0);
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.normal.y, 1, 1e-3f);  // from the road towards the box
        EXPECT_NEAR(p.point.y, 0, 0.05f);
    }
}

TEST_F(ContactTest, BothSidesOfABodyPairHearTheCollision) {
    Rigidbody* a = MakeBox({0, 0, 0}, 1, Vector3::one(), "A");
    Rigidbody* b = MakeBox({0, 0, 3}, 1, Vector3::one(), "B");
    auto* ra = a->gameObject()->AddComponent<Recorder>();
    auto* rb = b->gameObject()->AddComponent<Recorder>();
    a->setVelocity({0, 0, 5});
    Steps(40);
    ASSERT_EQ(ra->collisions.size(), 1u);
    ASSERT_EQ(rb->collisions.size(), 1u);
    // Each side gets the other's velocity minus its own: 0 - 5 for A and 5 - 0 for B. These are
    // the speeds before the impact, not after it.
    EXPECT_NEAR(ra->collisions[0].relativeVelocity.z, -5, 0.2f);
    EXPECT_NEAR(rb->collisions[0].relativeVelocity.z, 5, 0.2f);
    EXPECT_EQ(ra->collisions[0].rigidbody, b);
    EXPECT_LT(ra->collisions[0].GetContact(0).normal.z, -0.99f);  // from B back towards A
}

TEST_F(ContactTest, MaterialsAreSharedByNameAndMakeContactsBounce) {
    PhysicMaterial* rubber = PhysicMaterial::Get("Rubber");
    EXPECT_EQ(PhysicMaterial::Get("Rubber"), rubber);
    // Get makes a material that does not exist yet, while Find only looks one up.
    EXPECT_EQ(PhysicMaterial::Find("Ice"), nullptr);
    rubber->bounciness = 1;
    Physics::gravity = {0, -9.81f, 0};
    MeshCollider* road = MakeRoad();
    road->setMaterial(rubber);
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->setPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>()->setMaterial(rubber);
    auto* body = ball->AddComponent<Rigidbody>();
    float highest = 0;
    for (int i = 0; i < 80; ++i) {
        Steps(1);
        if (body->velocity().y < 0 && i > 40) break;
        // The ball starts at 2 m, so its drop alone would pass the check on height. The first 31
        // steps are therefore left out, and only the rebound is measured.
        if (i > 30) highest = std::max(highest, ball->transform()->position().y);
    }
    EXPECT_GT(highest, 1.5f);  // back up most of the way
}

TEST_F(ContactTest, BadMeshIsRefusedWithAMessageAndTouchesNothing) {
    GameObject* road = GameObject::Create("Broken Road");
    // Index 2 points past the two vertices given, so the mesh can't be built.
    road->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "Broken Road"));
    Physics::gravity = {0, -9.81f, 0};
    Rigidbody* box = MakeBox({0.2f, 1, 0.2f});
    Steps(50);
    // With nothing to land on, 50 steps of 0.02 s are 1 s of free fall, about 4.9 m down from a
    // height of 1.
    EXPECT_LT(box->transform()->position().y, -1);
}
