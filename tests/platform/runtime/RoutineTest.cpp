/*
 * Checks when coroutines started on a component resume, and what ends them. A test starts one of
 * Host's routines, then steps whole frames through the Sandbox, which lets the scheduler resume
 * whatever is due. Results come back in two ways: resumedAtFrame tells the frame in which a wait
 * ended, and the global spy log shows the order of routine steps and component hooks. The fixture
 * has already run frame 1, so the frame numbers expected here count from there.
 */
#include "Spy.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/NextFrame.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/WaitForEndOfFrame.h"
#include "platform/runtime/WaitForFixedUpdate.h"
#include "platform/runtime/WaitForSeconds.h"
#include "platform/runtime/WaitForSecondsRealtime.h"
#include "platform/runtime/WaitUntil.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <stdexcept>

using spy::List;

namespace {

// Records into the spy log so routine steps interleave visibly with the hooks.
struct Guard {
    ~Guard() { spy::calls.push_back("guard freed"); }
};

class Host : public spy::UpdateSpy {
public:
    // Stays -1 until a wait has ended, so a test can tell "not yet" from any real frame.
    int resumedAtFrame = -1;
    bool flag = false;

    Routine Seconds(float s) {
        co_await WaitForSeconds(s);
        resumedAtFrame = Time::frameCount();
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime(s);
        resumedAtFrame = Time::frameCount();
    }
    Routine Phases() {
        spy::calls.push_back("routine began");
        co_await NextFrame{};
        spy::calls.push_back("after NextFrame");
        co_await WaitForEndOfFrame{};
        spy::calls.push_back("after WaitForEndOfFrame");
        co_await WaitForFixedUpdate{};
        spy::calls.push_back("after WaitForFixedUpdate");
    }
    Routine Until() {
        // The condition reads flag through this, so the host has to outlive the wait.
        co_await WaitUntil([this] { return flag; });
        resumedAtFrame = Time::frameCount();
    }
    Routine Inner() {
        spy::calls.push_back("inner began");
        co_await NextFrame{};
        spy::calls.push_back("inner ended");
    }
    Routine Outer() {
        co_await Inner();
        spy::calls.push_back("outer resumed");
    }
    Routine Forever() {
        // The loop below never ends by itself, so this local is destroyed only when the suspended
        // coroutine is. That makes "guard freed" the proof that stopping a routine releases it.
        Guard guard;
        for (;;) {
            co_await NextFrame{};
            spy::calls.push_back("tick");
        }
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("bad lap data");
    }
};

class Routines : public ::testing::Test {
protected:
    Routines() {
        // The log is global and may still hold calls from an earlier test.
        spy::calls.clear();
        host = GameObject::Create("host")->AddComponent<Host>();
        // Gets Awake, OnEnable, Start and the first updates over with; the second clear then drops
        // them, so that tests see only what they cause.
        sandbox.StepFrames(1);
        spy::calls.clear();
    }
    platform::testing::Sandbox sandbox;
    Host* host;
};

}  // namespace

TEST_F(Routines, WaitForSecondsIsScaledAndHeldByTimeScaleZero) {
    host->StartCoroutine(host->Seconds(0.5f));  // time is 1/60 now: due at 31/60
    // 29 frames bring the time to 30/60, one frame short. The 100 frames at scale zero add none,
    // so the wait ends on frame 1 + 29 + 100 + 1 = 131.
    sandbox.StepFrames(29);
    EXPECT_EQ(host->resumedAtFrame, -1);
    Time::setTimeScale(0);
    sandbox.StepFrames(100);
    EXPECT_EQ(host->resumedAtFrame, -1);
    Time::setTimeScale(1);
    sandbox.StepFrames(1);
    EXPECT_EQ(host->resumedAtFrame, 131);
}

TEST_F(Routines, WaitForSecondsRealtimeIgnoresTheTimeScale) {
    Time::setTimeScale(0);
    host->StartCoroutine(host->Realtime(0.5f));
    // Half a second is 30 frames of 1/60, counted from frame 1 although scaled time stands still.
    sandbox.StepFrames(30);
    EXPECT_EQ(host->resumedAtFrame, 31);
}

TEST_F(Routines, PhaseWaitsResumeAtTheirPlaceInTheFrame) {
    host->StartCoroutine(host->Phases());
    // The exact list below depends on this: another number of fixed steps would add or remove
    // FixedUpdate entries.
    Time::setFixedDeltaTime(1.0f / 60.0f);  // one fixed step a frame
    sandbox.StepFrames(2);
    EXPECT_EQ(spy::calls,
              (List{"routine began",
                    "host.FixedUpdate", "host.Update", "after NextFrame", "host.LateUpdate",
                    "after WaitForEndOfFrame",
                    "host.FixedUpdate", "after WaitForFixedUpdate", "host.Update", "host.LateUpdate"}));
}

TEST_F(Routines, WaitUntilChecksOnceAFrameAfterUpdate) {
    host->StartCoroutine(host->Until());
    sandbox.StepFrames(3);
    EXPECT_EQ(host->resumedAtFrame, -1);
    host->flag = true;
    sandbox.StepFrames(1);
    // Frames 2 to 4 find the flag false; frame 5 is the first after it is set.
    EXPECT_EQ(host->resumedAtFrame, 5);
}

TEST_F(Routines, AwaitingARoutineRunsItToItsEndFirst) {
    host->StartCoroutine(host->Outer());
    // StartCoroutine runs the body at once up to its first wait, here through Outer into Inner,
    // before any frame is stepped.
    EXPECT_EQ(spy::calls, (List{"inner began"}));
    sandbox.StepFrames(1);
    // The outer routine goes on in the same frame in which the inner one ends, with no extra frame
    // between.
    EXPECT_EQ(spy::Of("inner ended").size() + spy::Of("outer resumed").size(), 2u);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0);
}

TEST_F(Routines, StopCoroutineAndStopAllFreeTheRoutine) {
    Coroutine first = host->StartCoroutine(host->Forever());
    host->StartCoroutine(host->Forever());
    sandbox.StepFrames(1);
    host->StopCoroutine(first);
    sandbox.StepFrames(1);
    EXPECT_EQ(spy::Of("guard freed").size(), 1u);
    host->StopAllCoroutines();
    sandbox.StepFrames(1);
    EXPECT_EQ(spy::Of("guard freed").size(), 2u);
    EXPECT_EQ(spy::Of("tick").size(), 3u);  // two on the first frame, one on the second
}

TEST_F(Routines, DeactivatingOrDestroyingTheObjectStopsItsRoutines) {
    host->StartCoroutine(host->Forever());
    host->gameObject()->SetActive(false);
    sandbox.StepFrames(1);
    // Activating the object again must not revive the routine, hence no ticks over the next two
    // frames.
    host->gameObject()->SetActive(true);
    sandbox.StepFrames(2);
    EXPECT_EQ(spy::Of("tick").size(), 0u);
    EXPECT_EQ(spy::Of("guard freed").size(), 1u);

    host->StartCoroutine(host->Forever());
    Object::Destroy(host->gameObject());
    sandbox.StepFrames(1);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0);
    EXPECT_EQ(spy::Of("guard freed").size(), 2u);
}

TEST_F(Routines, DisablingTheComponentKeepsItsRoutinesRunning) {
    host->StartCoroutine(host->Forever());
    // Unlike deactivating the object, this leaves the routine alone: one tick for each of the two
    // frames.
    host->setEnabled(false);
    sandbox.StepFrames(2);
    EXPECT_EQ(spy::Of("tick").size(), 2u);
}

TEST_F(Routines, InactiveObjectsCannotStartRoutines) {
    host->gameObject()->SetActive(false);
    Coroutine handle = host->StartCoroutine(host->Forever());
    EXPECT_FALSE(handle);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "inactive"));
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0);
}

TEST_F(Routines, AThrowingRoutineIsLoggedAndStopped) {
    host->StartCoroutine(host->Throws());
    // The exception is thrown in the first frame and must not escape StepFrames; the second shows
    // that the loop carries on.
    sandbox.StepFrames(2);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "bad lap data"));
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0);
}
