#include "Spy.h"

#include "platform/runtime/AudioHook.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/InputHook.h"
#include "platform/runtime/PhysicsHook.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/RenderHook.h"
#include "platform/runtime/Time.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

using spy::List;

namespace {

// One object plays all four hooks, so their calls land in one list in the order they happen.
struct Backends : InputHook, PhysicsHook, RenderHook, AudioHook {
    void Poll() override { spy::calls.push_back("input"); }
    // to_string gives "0.020000"; the first four characters leave "0.02".
    void Step(float seconds) override { spy::calls.push_back("physics " + std::to_string(seconds).substr(0, 4)); }
    void DispatchContacts() override { spy::calls.push_back("contacts"); }
    void Render() override { spy::calls.push_back("render"); }
    void Update() override { spy::calls.push_back("audio"); }
};

class FixedCounter : public Component {
public:
    int steps = 0;
    float deltaSeen = 0;
    void FixedUpdate() override {
        ++steps;
        // Inside a fixed step deltaTime must read as the fixed step, not as the frame's length.
        deltaSeen = Time::deltaTime();
    }
};

class Loop : public ::testing::Test {
protected:
    Loop() { spy::calls.clear(); }
    platform::testing::Sandbox sandbox;
};

}  // namespace

TEST_F(Loop, OneFrameRunsInTheDocumentedOrder) {
    Backends backends;
    PlayerLoop::SetInput(&backends);
    PlayerLoop::SetPhysics(&backends);
    PlayerLoop::SetRender(&backends);
    PlayerLoop::SetAudio(&backends);
    GameObject::Create("s")->AddComponent<spy::UpdateSpy>();
    // Adding the component already logged Awake and OnEnable, which are not part of the frame.
    spy::calls.clear();
    PlayerLoop::Frame(0.02);
    EXPECT_EQ(spy::calls, (List{"input", "s.Start", "s.FixedUpdate", "physics 0.02", "contacts", "s.Update",
                                "s.LateUpdate", "render", "audio"}));
}

TEST_F(Loop, FixedStepsAreCappedAtFiveAndTheRemainderCarries) {
    auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
    // The cases share one running remainder, so their order matters: 0.01 owed plus 0.005 gives no
    // step, another 0.005 reaches 0.02 and gives one.
    struct Case {
        double frame;
        int steps;
    };
    // A 0.25 s frame is capped to 5 steps (0.1 s) and drops the rest; 0.03 leaves 0.01 owed.
    for (Case c : {Case{0.25, 5}, Case{0.03, 1}, Case{0.005, 0}, Case{0.005, 1}, Case{0.04, 2}}) {
        PlayerLoop::Frame(c.frame);
        EXPECT_EQ(PlayerLoop::fixedStepsLastFrame(), c.steps) << "frame of " << c.frame << " s";
    }
    EXPECT_EQ(counter->steps, 9);
    EXPECT_FLOAT_EQ(counter->deltaSeen, 0.02f);
    // The long first frame adds only its capped 0.1 s to game time. Fixed time is 9 steps of 0.02
    // s.
    EXPECT_NEAR(Time::time(), 0.1 + 0.03 + 0.005 + 0.005 + 0.04, 1e-6);
    EXPECT_NEAR(Time::fixedTime(), 0.18, 1e-6);
}

TEST_F(Loop, TimeScaleScalesGameTimeButNotRealTime) {
    Time::setTimeScale(0.5f);
    PlayerLoop::Frame(0.1);
    PlayerLoop::Frame(0.1);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_NEAR(Time::deltaTime(), 0.05, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1, 1e-6);
    EXPECT_NEAR(Time::time(), 0.1, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.2, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.2, 1e-6);

    Time::setTimeScale(0);
    PlayerLoop::Frame(0.1);
    // At scale 0 no game time builds up, so no fixed step falls due.
    EXPECT_EQ(PlayerLoop::fixedStepsLastFrame(), 0);
    EXPECT_NEAR(Time::time(), 0.1, 1e-6);
}

TEST_F(Loop, BadTimeSettingsAreRefused) {
    Time::setTimeScale(-1);
    Time::setFixedDeltaTime(0);
    // A refused setting leaves the old value in place.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "time scale"));
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "fixed step"));
    PlayerLoop::Frame(-5);  // a clock going backwards counts as no time
    EXPECT_FLOAT_EQ(Time::time(), 0);
}

TEST_F(Loop, SandboxStepsInSixtiethsOfASecond) {
    // 0.05 s is exactly three sixtieths.
    sandbox.Step(0.05);
    EXPECT_EQ(Time::frameCount(), 3);
    sandbox.Step(0.02);
    EXPECT_EQ(Time::frameCount(), 5);  // 1/60, then the 1/300 left
    sandbox.StepFrames(4);
    EXPECT_EQ(Time::frameCount(), 9);
    EXPECT_NEAR(Time::timeAsDouble(), 0.07 + 4.0 / 60, 1e-9);
}

TEST_F(Loop, EachSandboxStartsAFreshWorld) {
    GameObject::Create("left over");
    Time::setTimeScale(0.25f);
    sandbox.StepFrames(1);
    // Built while the fixture's own sandbox still exists, so the reset comes from construction
    // alone.
    platform::testing::Sandbox next;
    EXPECT_EQ(GameObject::Find("left over"), nullptr);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Time::frameCount(), 0);
}
