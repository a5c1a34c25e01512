/*
 * Checks a steering aid that turns an off-road racer back towards its next route node, along with
 * its compass, its effect object and its on/off switch. The fixture starts a race on a three-node
 * route, and Racer places the first node at a chosen heading from a racer at the origin. Tests
 * then set isOut by hand, step the sandbox and compare headings. The switch is static and stored,
 * so the fixture turns it on before each test.
 */
#include "inrace/WaypointSeeker.h"

#include "core/SerializationManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Transform.h"
#include "platform/testing/Sandbox.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::testing::Sandbox;

namespace {

// A started race on a route whose first node lies 100 m from the origin.
struct Assist : ::testing::Test {
    Sandbox sandbox;
    Transform* route = GameObject::Create("Route")->transform();
    Tarvik::RaceManager* race = nullptr;

    Assist() {
        for (int k = 1; k <= 3; ++k) GameObject::Create("Node", route)->transform()->setPosition({0, 0, 100.0f * k});
        race = GameObject::Create("RaceManager")->AddComponent<Tarvik::RaceManager>();
        race->pathContainer = route;
        race->raceStarted = true;
        WaypointSeeker::setIsEnabled(true);
    }
    // A racer at the origin heading `yaw`, its next node at heading `nodeYaw` from it.
    WaypointSeeker* Racer(const std::string& name, float yaw, float nodeYaw) {
        float rad = nodeYaw * Mathf::Deg2Rad;
        // Heading 0 points along +z and 90 along +x, so x takes the sine and z the cosine: a
        // heading of 30 puts the node at about (50, 0, 86.6).
        route->GetChild(0)->setPosition({100 * std::sin(rad), 0, 100 * std::cos(rad)});
        GameObject* racer = GameObject::Create(name);
        racer->transform()->setEulerAngles({0, yaw, 0});
        racer->AddComponent<Tarvik::Statistics>();
        return racer->AddComponent<WaypointSeeker>();
    }
    static float Yaw(const WaypointSeeker* seeker) { return seeker->transform()->eulerAngles().y; }
};

TEST_F(Assist, OffRoadBikeFarFromItsNodeIsTurnedBack) {
    struct Case { const char* name; float yaw, nodeYaw; bool out, switchOn, turned; };
    // A racer 60 degrees off is turned and one 40 degrees off is not, on either side of the node.
    // The row with 350 and 10 would look 340 degrees off if the angles were simply subtracted.
    const Case cases[] = {
        {"Player", 60, 0, true, true, true},
        {"Player", 300, 0, true, true, true},
        {"Player", 40, 0, true, true, false},
        {"Player", 60, 0, false, true, false},
        {"Player", 350, 10, true, true, false},  // 20 degrees off, across north
        {"Player", 60, 0, true, false, false},   // the player's switch is off...
        {"AI Rival", 60, 0, true, false, true},  // ...which opponents ignore
    };
    for (const Case& c : cases) {
        WaypointSeeker::setIsEnabled(c.switchOn);
        WaypointSeeker* seeker = Racer(c.name, c.yaw, c.nodeYaw);
        seeker->isOut = c.out;
        sandbox.Step(3);
        float before = std::fabs(Mathf::DeltaAngle(c.nodeYaw, c.yaw));
        float after = std::fabs(Mathf::DeltaAngle(c.nodeYaw, Yaw(seeker)));
        std::string what = std::string(c.name) + " at " + std::to_string(c.yaw);
        if (c.turned) {
            EXPECT_LT(after, before - 5) << what;
            EXPECT_LT(after, 55) << what;
        } else {
            EXPECT_NEAR(Mathf::DeltaAngle(c.yaw, Yaw(seeker)), 0, 0.01) << what;
        }
        bool works = c.switchOn || std::string(c.name).find("AI") != std::string::npos;
        // The expected angle is 0 when the switch stops the aid, about 50 where a turned racer
        // comes to rest, and otherwise the starting offset, such as 40 for the third case.
        float angle = !works ? 0 : c.turned ? 50 : before;
        EXPECT_NEAR(std::fabs(seeker->currentAngle), angle, c.turned ? 3 : 0.5) << what;
        // The racer is removed and a frame stepped so that it is gone before the next case creates
        // its own.
        GameObject::Destroy(seeker->gameObject());
        sandbox.StepFrames(1);
    }
}

TEST_F(Assist, NothingBeforeTheStartOrAfterTheEnd) {
    // The first round has a race that is neither started nor completed, the second one that is
    // both.
    for (bool started : {false, true}) {
        race->raceStarted = started;
        race->raceCompleted = started;
        // The name contains "AI", so the player's switch cannot be what keeps this racer still.
        WaypointSeeker* seeker = Racer("AI Rival", 90, 0);
        seeker->isOut = true;
        sandbox.Step(2);
        EXPECT_NEAR(Yaw(seeker), 90, 0.01);
        EXPECT_NEAR(seeker->compass->localEulerAngles().y, 0, 0.01) << "the compass waits too";
        GameObject::Destroy(seeker->gameObject());
        sandbox.StepFrames(1);
    }
}

TEST_F(Assist, CompassPointsAtTheNextNodeAndTheEffectShowsOffRoad) {
    WaypointSeeker* seeker = Racer("Player", 0, 30);
    ASSERT_NE(seeker->compass, nullptr);
    EXPECT_EQ(seeker->compass->name(), "Compass");
    EXPECT_EQ(seeker->compass->parent(), seeker->transform());
    seeker->fx = GameObject::Create("Dust");
    seeker->fx->SetActive(false);
    sandbox.Step(4);
    EXPECT_NEAR(seeker->compass->eulerAngles().y, 30, 0.5);
    EXPECT_FALSE(seeker->fx->activeSelf());
    seeker->isOut = true;
    sandbox.StepFrames(1);
    EXPECT_TRUE(seeker->fx->activeSelf());
    seeker->isOut = false;
    sandbox.StepFrames(1);
    EXPECT_FALSE(seeker->fx->activeSelf());
}

TEST_F(Assist, SwitchIsStoredAnnouncedAndTakesEffectMidRace) {
    int changes = 0;
    auto token = WaypointSeeker::OnChangeMode.Subscribe([&] { ++changes; });
    WaypointSeeker* seeker = Racer("Player", 60, 0);
    seeker->isOut = true;
    WaypointSeeker::setIsEnabled(false);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(WaypointSeeker::isEnabled());
    EXPECT_EQ(SerializationManager::ReadFileString("isEnabled", ""), "False");
    sandbox.Step(3);
    EXPECT_NEAR(Yaw(seeker), 60, 0.01);
    WaypointSeeker::setIsEnabled(true);
    sandbox.Step(3);
    EXPECT_LT(Yaw(seeker), 55);
    // OnChangeMode is static and the callback refers to the local counter, so it has to be removed
    // before this function returns.
    WaypointSeeker::OnChangeMode.Unsubscribe(token);
}

}  // namespace
