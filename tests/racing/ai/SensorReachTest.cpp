#include "AiFixture.h"

#include "platform/physics/PhysicsWorld.h"
#include "racing/ai/SensorReach.h"

#include <cmath>

namespace ai_test {

namespace {

// What a sweep decides: the steering away from a racer and the overtake.
struct Decisions {
    float avoidance;
    bool overtake;
    Transform* target;
    bool operator==(const Decisions&) const = default;
};

constexpr float kHalfLength = 1.45f / 2;  // the default bike's body
constexpr float kHalfWidth = 0.21f;
constexpr float kPush = 0.5f * 0.1f;

}  // namespace

class SensorReachTest : public AiTest {
protected:
    // A real bike as the other racer, standing where it is put, turned `heading` degrees.
    static GameObject* BikeRacer(const Vector3& at, float heading) {
        GameObject* racer = Tarvik::BikeTemplates::Build("Other", Tarvik::BikeData{}, false);
        racer->transform()->setPosition(at);
        racer->transform()->setRotation(Quaternion::Euler(0, heading, 0));
        racer->GetComponent<Tarvik::Motorbike_Controller>()->controllable = false;
        racer->AddComponent<Tarvik::Statistics>();
        return racer;
    }

    // One sweep from a clean slate, leaving out idle rays or casting them all.
    Decisions Sweep(bool skip) {
        ai->skipIdleRays = skip;
        ai->overtakeNow = false;
        ai->aiState = Tarvik::AiState::FollowingPath;
        ai->overtakeTarget = nullptr;
        ai->Sensors();
        return {ai->avoidanceSteer, ai->overtakeNow, ai->overtakeTarget};
    }

    // Both sweeps decide alike; returns what they decided.
    Decisions BothSweeps(const char* what) {
        Decisions all = Sweep(false);
        Decisions some = Sweep(true);
        EXPECT_EQ(some.avoidance, all.avoidance) << what;
        EXPECT_EQ(some.overtake, all.overtake) << what;
        EXPECT_EQ(some.target, all.target) << what;
        return some;
    }
};

// A racer whose body the ray just reaches at its far end, and one just past it, for every ray
// that a sweep may leave out; each turned square to the ray, so "just" is a few centimetres.
TEST_F(SensorReachTest, RacersJustInsideAndJustOutsideEachRayDecideAsEveryRayCast) {
    MakeOpponent();
    struct Case { const char* ray; float bearing, reach, halfDepth; float avoidance; bool overtake; };
    const Case rays[] = {
        {"centre", 0, 18, kHalfLength, 0, true},
        {"angled right", 30, 8, kHalfLength, -kPush, false},
        {"angled left", -30, 8, kHalfLength, kPush, false},
        {"side right", 90, 2.5f, kHalfWidth, -kPush, false},
        {"side left", -90, 2.5f, kHalfWidth, kPush, false},
    };
    for (const Case& c : rays) {
        for (float past : {-0.05f, 0.08f}) {
            const float radians = c.bearing * Mathf::Deg2Rad, distance = c.reach + past + c.halfDepth;
            const Vector3 at{distance * std::sin(radians), 0.05f, distance * std::cos(radians)};
            // The side cases' bike is turned along the road, its flank to the ray.
            const float heading = std::abs(c.bearing) == 90 ? 0 : c.bearing;
            GameObject* other = BikeRacer(at, heading);
            Steps(1);
            std::string what = std::string(c.ray) + (past < 0 ? " inside" : " outside");
            Decisions seen = BothSweeps(what.c_str());
            EXPECT_FLOAT_EQ(seen.avoidance, past < 0 ? c.avoidance : 0) << what;
            EXPECT_EQ(seen.overtake, past < 0 && c.overtake) << what;
            Object::Destroy(other);
            Steps(1);
        }
    }
}

// The rays meet a body where the last step left it: a racer moved since is met, and looked
// for, at its old place.
TEST_F(SensorReachTest, ARacerMovedSinceTheStepIsLookedForWhereTheRaysMeetIt) {
    MakeOpponent();
    GameObject* other = BikeRacer({2.3f, 0.05f, 0}, 0);
    Steps(1);
    other->transform()->setPosition({40, 0.05f, 0});
    EXPECT_FLOAT_EQ(BothSweeps("moved away").avoidance, -kPush);
    Steps(1);
    other->transform()->setPosition({-2.3f, 0.05f, 0});
    EXPECT_FLOAT_EQ(BothSweeps("moved beside").avoidance, 0);
    Steps(1);
    EXPECT_FLOAT_EQ(BothSweeps("stepped").avoidance, kPush);
}

// A body's trigger is placed before the step: a fast racer's trigger is met behind its body.
TEST_F(SensorReachTest, AFastRacersTriggerIsLookedForWhereTheStepLeftIt) {
    MakeOpponent();
    GameObject* other = BikeRacer({2.3f, 0.05f, 0}, 0);
    auto* zone = GameObject::Create("Zone", other->transform())->AddComponent<BoxCollider>();
    zone->setCenter({0, 0.88f, 0});
    zone->setSize({0.42f, 0.5f, 1.45f});
    zone->setIsTrigger(true);
    Steps(1);
    other->GetComponent<Rigidbody>()->setVelocity({0, 0, 300});
    Steps(1);
    ASSERT_GT(other->transform()->position().z, 5);
    EXPECT_FLOAT_EQ(BothSweeps("trigger left behind").avoidance, -kPush);
}

// With no racer near, a wall beside is left unlooked-at: it holds back only an overtake.
TEST_F(SensorReachTest, AWallBesideIsLookedAtOnlyWhenARacerIsAhead) {
    MakeOpponent();
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->setPosition({2, 1, 0});
    wall->AddComponent<BoxCollider>()->setSize({0.5f, 2, 20});
    GameObject* far = BikeRacer({-30, 0.05f, 0}, 0);
    Steps(1);
    EXPECT_EQ(BothSweeps("no racer near"), (Decisions{0, false, nullptr}));
    EXPECT_FALSE(ai->somethingRight);
    Sweep(false);
    EXPECT_TRUE(ai->somethingRight);

    far->transform()->setPosition({0, 0.05f, 12});
    Steps(1);
    Decisions ahead = BothSweeps("racer ahead");
    EXPECT_EQ(ahead, (Decisions{0, false, far->transform()}));
    EXPECT_TRUE(ai->somethingRight);
}

// Once overtaking, a wall beside no longer holds anything back: left unlooked-at, the same
// decisions as with every ray cast.
TEST_F(SensorReachTest, AWallBesideIsLeftUnlookedAtWhileOvertaking) {
    MakeOpponent();
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->setPosition({2, 1, 0});
    wall->AddComponent<BoxCollider>()->setSize({0.5f, 2, 20});
    GameObject* ahead = BikeRacer({0, 0.05f, 12}, 0);
    Steps(1);
    auto overtakingSweep = [&](bool skip) {
        ai->skipIdleRays = skip;
        ai->overtakeNow = true;
        ai->overtakeTarget = nullptr;
        ai->Sensors();
        return Decisions{ai->avoidanceSteer, ai->overtakeNow, ai->overtakeTarget};
    };
    const Decisions all = overtakingSweep(false);
    EXPECT_TRUE(ai->somethingRight);
    EXPECT_EQ(overtakingSweep(true), all);
    EXPECT_EQ(all, (Decisions{0, true, ahead->transform()}));
    EXPECT_FALSE(ai->somethingRight);
}

// A root that becomes a racer between sweeps is looked for by the next one: one that gains a
// racer's record, and one made where a plain object of as many components was just freed
// (which the allocator tends to hand the same addresses).
TEST_F(SensorReachTest, ARacerThatAppearsBetweenSweepsIsLookedFor) {
    struct PlainPart : Component {};
    MakeOpponent();
    struct Case { const char* what; bool replace; };
    for (const Case c : {Case{"gains a record", false}, Case{"made in a freed one's place", true}}) {
        GameObject* plain = GameObject::Create("Plain");
        plain->transform()->setPosition({2.3f, 0.05f, 0});
        auto* box = plain->AddComponent<BoxCollider>();
        box->setCenter({0, 0.88f, 0});
        box->setSize({0.42f, 0.5f, 1.5f});
        if (c.replace) plain->AddComponent<PlainPart>();
        Steps(1);
        EXPECT_FLOAT_EQ(BothSweeps(c.what).avoidance, 0) << c.what;
        GameObject* racer = plain;
        if (c.replace) {
            Object::Destroy(plain);
            Steps(1);
            racer = OtherRacer({2.3f, 0.05f, 0});
        } else {
            plain->AddComponent<Tarvik::Statistics>();
        }
        Steps(1);
        EXPECT_FLOAT_EQ(BothSweeps(c.what).avoidance, -kPush) << c.what;
        Object::Destroy(racer);
        Steps(1);
        BothSweeps("gone");
    }
}

// A racer the bounds cannot cover (colliders standing alone) keeps every ray cast.
TEST_F(SensorReachTest, ARacerWithoutABodyKeepsEveryRay) {
    MakeOpponent();
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->setPosition({2, 1, 0});
    wall->AddComponent<BoxCollider>()->setSize({0.5f, 2, 20});
    OtherRacer({-60, 0, 0});
    Steps(1);
    Sweep(true);
    EXPECT_TRUE(ai->somethingRight);
}

// Riders sweeping in one frame share what was found of the racers; the next frame, after a
// step moved them, finds them afresh.
TEST_F(SensorReachTest, RidersSweepingInOneFrameShareTheRacersFoundAndRenewThemAfterAStep) {
    MakeOpponent();
    Tarvik::OpponentControl* second = Tarvik::OpponentControl::AddTo(*BikeRacer({0, 0.05f, 60}, 0));
    GameObject* racer = BikeRacer({-40, 0.05f, 60}, 0);
    auto secondSweep = [&](const char* what) {
        second->skipIdleRays = false;
        second->Sensors();
        const float all = second->avoidanceSteer;
        second->skipIdleRays = true;
        second->Sensors();
        EXPECT_EQ(second->avoidanceSteer, all) << what;
        return second->avoidanceSteer;
    };
    for (const Vector3& at : {Vector3{-40, 0.05f, 60}, Vector3{2.3f, 0.05f, 60}, Vector3{-2.3f, 0.05f, 60}}) {
        Steps(1);
        Sweep(true);  // the first rider finds the racer where it was
        racer->transform()->setPosition(at);
        Steps(1);
        Sweep(true);  // and again after the step, before the second rider looks
        const float expected = at.x > 0 ? -kPush : at.x > -10 ? kPush : 0;
        EXPECT_FLOAT_EQ(secondSweep("after a step"), expected) << at.x;
    }
}

// A bike's body is one box: while the rays meet boxes exactly its bound needs no more than a
// rounding slack, so a racer a metre clear of a ray leaves it uncast; any other ray walk keeps
// the wide margin. The sweeps decide alike either way.
TEST_F(SensorReachTest, ABodyOfBoxesIsBoundTightlyOnlyWhileRaysMeetBoxesExactly) {
    MakeOpponent();
    BikeRacer({2.6f, 0.05f, 9}, 0);
    Steps(1);
    PhysicsWorld* world = PhysicsWorld::Existing();
    ASSERT_NE(world, nullptr);
    const Vector3 origin = bike->transform()->position() + Vector3::up() * ai->sensorHeight;
    struct Case { bool fast, exact, mayReach; };
    for (const Case& c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true}}) {
        world->setFastRays(c.fast);
        world->setExactBoxRays(c.exact);
        Tarvik::SensorReach reach;
        reach.Gather(*bike->transform(), origin, 18);
        EXPECT_EQ(reach.MayReach(origin, Vector3::forward(), 18), c.mayReach) << c.fast << c.exact;
        // Nearer the ray than the tight margin's rounding slack allows, it is still cast.
        EXPECT_TRUE(reach.MayReach(origin + Vector3::right() * 2.0f, Vector3::forward(), 18)) << c.fast << c.exact;
        EXPECT_FLOAT_EQ(BothSweeps("tight or wide").avoidance, 0) << c.fast << c.exact;
    }
}

}  // namespace ai_test
