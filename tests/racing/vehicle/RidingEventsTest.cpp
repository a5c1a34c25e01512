/*
 * Pins when a bike raises its riding events and how it builds its gear table. A bare controller is
 * created in a sandbox and its setters are called directly, with no physics steps, so each write
 * stands for one frame. EventLog subscribes to the events and counts them by name, and the tests
 * compare those counts after chosen sequences of writes. The setters judge a value against the one
 * before it, so the order of writes matters.
 */
#include "platform/runtime/GameObject.h"
#include "platform/testing/Sandbox.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using Tarvik::Motorbike_Controller;

namespace {

// Counts every riding event of one bike.
struct EventLog {
    std::map<std::string, int> count;
    explicit EventLog(Motorbike_Controller& c) {
        // The handlers keep a pointer to this log, so it must not be copied or moved, and the bike
        // must raise no event once the log is gone. The names are string literals, so their
        // pointers stay valid.
        auto hook = [this](EventHandler& e, const char* name) { e.Subscribe([this, name] { ++count[name]; }); };
        hook(c.OnHighSpeed, "HighSpeed"), hook(c.OnEndHighSpeed, "EndHighSpeed");
        hook(c.OnReversing, "Reversing"), hook(c.OnEndReversing, "EndReversing");
        hook(c.OnTiltLeft, "TiltLeft"), hook(c.OnEndTiltLeft, "EndTiltLeft");
        hook(c.OnTiltRight, "TiltRight"), hook(c.OnEndTiltRight, "EndTiltRight");
    }
    // An event that was never raised reads as 0, but so does a misspelt name.
    int operator[](const std::string& name) { return count[name]; }
};

class RidingEventsTest : public ::testing::Test {
protected:
    // Members are built in this order: the sandbox has to exist before the bike, and the bike
    // before the log that subscribes to it.
    platform::testing::Sandbox sandbox;
    Motorbike_Controller* bike = GameObject::Create("Bike")->AddComponent<Motorbike_Controller>();
    EventLog log{*bike};
};

TEST_F(RidingEventsTest, HighSpeedIsRaisedOnCrossingOneHundredEachWay) {
    // Only 99 to 100 raises the event. Falling from 120 back to 100 ends nothing, as 100 itself
    // still counts as high; 99.9 below is the first value that does.
    for (float speed : {90.0f, 99.0f, 100.0f, 120.0f, 100.0f}) bike->setCurrentSpeed(speed);
    EXPECT_EQ(log["HighSpeed"], 1);
    EXPECT_EQ(log["EndHighSpeed"], 0);
    for (float speed : {99.9f, 50.0f, 0.0f}) bike->setCurrentSpeed(speed);
    EXPECT_EQ(log["HighSpeed"], 1);
    EXPECT_EQ(log["EndHighSpeed"], 1);
}

TEST_F(RidingEventsTest, ReversingEventsOnlyOnAChange) {
    // The leading false raises nothing because a new bike is not reversing.
    for (bool value : {false, true, true, true, false, false}) bike->setReversing(value);
    EXPECT_EQ(log["Reversing"], 1);
    EXPECT_EQ(log["EndReversing"], 1);
}

TEST_F(RidingEventsTest, TiltEventsFrameByFrame) {
    // Steering 0.5 for three frames, then back to 0 for three frames.
    const std::vector<float> writes = {0.5f, 0.5f, 0.5f, 0, 0, 0};
    std::vector<std::vector<int>> seen;  // after each write: TiltRight, EndTiltRight, EndTiltLeft
    for (float steer : writes) {
        bike->setSteerInput(steer);
        seen.push_back({log["TiltRight"], log["EndTiltRight"], log["EndTiltLeft"]});
    }
    EXPECT_EQ(seen[2], (std::vector<int>{3, 0, 0}));  // right on every write at 0.5
    // End-right stays silent here because the previous write was still 0.5; the next two writes
    // follow one at rest and raise both end events, giving 3, 2, 3.
    EXPECT_EQ(seen[3], (std::vector<int>{3, 0, 1}));  // first frame at rest: end-left only
    EXPECT_EQ(seen[5], (std::vector<int>{3, 2, 3}));  // end-right from the second frame on
    EXPECT_EQ(log["TiltLeft"], 0);
}

TEST_F(RidingEventsTest, TiltThresholdsAreInclusiveAndTheRestBandExclusive) {
    struct Case { float previous, value; int right, left, endRight, endLeft; };
    // 0.3 already tilts and 0.29 does not; 0.1 is already outside the rest band, while 0.05 to
    // 0.09 lies inside it and raises both end events.
    const Case cases[] = {
        {0, 0.3f, 1, 0, 0, 0},  {0, 0.29f, 0, 0, 0, 0}, {0, -0.3f, 0, 1, 0, 0},
        {0, 0.1f, 0, 0, 0, 0},  {0, -0.1f, 0, 0, 0, 0}, {0.05f, 0.09f, 0, 0, 1, 1},
        {-1, 0.0f, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Motorbike_Controller* other = GameObject::Create("Other")->AddComponent<Motorbike_Controller>();
        other->setSteerInput(c.previous);
        // Subscribed only after the first write, so the events of reaching the previous value,
        // such as the left tilt at -1, are not counted.
        EventLog events(*other);
        other->setSteerInput(c.value);
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.value);
        EXPECT_EQ(events["TiltRight"], c.right);
        EXPECT_EQ(events["TiltLeft"], c.left);
        EXPECT_EQ(events["EndTiltRight"], c.endRight);
        EXPECT_EQ(events["EndTiltLeft"], c.endLeft);
    }
}

TEST_F(RidingEventsTest, GearTableFromTopSpeed) {
    bike->SetupGears();
    // Entry i is the speed at which gear i shifts up, so gear 1 ends at 25. Entry 0 is a
    // placeholder below the first gear, and the last breaks the steps of 25 with 210.
    EXPECT_EQ(bike->gearSpeeds, (std::vector<float>{0, 25, 50, 75, 100, 210}));
    EXPECT_EQ(bike->currentGear, 1);
}

TEST_F(RidingEventsTest, FewerThanTwoGearsIsRefusedWithAMessage) {
    bike->numberOfGears = 1;
    bike->SetupGears();
    // The controller raises the count to 2 and carries on, whereas BikeData refuses the same value
    // outright.
    EXPECT_EQ(bike->numberOfGears, 2);
    EXPECT_EQ(bike->gearSpeeds, (std::vector<float>{0, 210}));
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "at least 2"));
}

}  // namespace
