/*
 * Checks when two event components fire: one waits a number of seconds after a chosen lifecycle
 * moment, the other runs its actions at the moments themselves. Both are added to an inactive
 * object, wired, and only then activated, so settings and subscribers are in place before the
 * first lifecycle call. The sandbox moves time forward in fixed amounts, and the tests look at
 * what was recorded in between.
 */
#include "inrace/MagicEvent.h"
#include "inrace/TimeEvent.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::testing::Sandbox;

namespace {

// A TimeEvent on an object that is only activated once it is wired, as a layout would be.
struct Delayed {
    GameObject* object = GameObject::Create("Timed");
    TimeEvent* event = nullptr;
    std::vector<float> firedAt;

    // The subscribed callback captures this, so a Delayed must stay at its address, neither copied
    // nor moved, while its event can still fire.
    Delayed(magicMethods at, float seconds) {
        object->SetActive(false);
        event = object->AddComponent<TimeEvent>();
        event->invokeAt = at;
        event->time = seconds;
        event->OnTimeEnd.Subscribe([this] { firedAt.push_back(Time::time()); });
        object->SetActive(true);
    }
};

TEST(TimeEvent, FiresOnceAfterItsMomentWhicheverMomentItIs) {
    Sandbox sandbox;
    for (magicMethods at : {magicMethods::Awake, magicMethods::OnEnable, magicMethods::Start}) {
        Delayed delayed(at, 1.0f);
        float from = Time::time();
        sandbox.Step(0.9);
        EXPECT_TRUE(delayed.firedAt.empty());
        sandbox.Step(0.5);
        ASSERT_EQ(delayed.firedAt.size(), 1u) << int(at);
        EXPECT_NEAR(delayed.firedAt[0] - from, 1.0f, 0.04f);
    }
}

TEST(TimeEvent, EachEnablingAndEachCastStartsAnotherWait) {
    Sandbox sandbox;
    Delayed delayed(magicMethods::OnEnable, 1.0f);
    // The enabling wait ends at 1.0 s and the cast made at 0.5 s ends at 1.5 s; stepping on to 1.7
    // s covers both.
    sandbox.Step(0.5);
    delayed.event->CastTimeEvent();
    sandbox.Step(1.2);
    EXPECT_EQ(delayed.firedAt.size(), 2u) << "two waits ran side by side";
    delayed.object->SetActive(false);
    delayed.object->SetActive(true);
    sandbox.Step(1.1);
    EXPECT_EQ(delayed.firedAt.size(), 3u);

    // Awake runs once in an object's life, so the second activation gives this event no new
    // starting moment.
    Delayed once(magicMethods::Awake, 0.2f);
    once.object->SetActive(false);
    once.object->SetActive(true);
    sandbox.Step(0.5);
    EXPECT_EQ(once.firedAt.size(), 0u) << "deactivating stopped the wait, re-enabling starts none";
}

TEST(TimeEvent, WaitHoldsWhilePausedAndStretchesInSlowMotion) {
    Sandbox sandbox;
    Delayed delayed(magicMethods::Start, 1.0f);
    Time::setTimeScale(0);
    sandbox.Step(5);
    EXPECT_TRUE(delayed.firedAt.empty());
    Time::setTimeScale(0.5f);
    // At half speed 1.8 s advance game time by 0.9 s, just short of the wait; 0.4 s more bring it
    // to 1.1 s.
    sandbox.Step(1.8);
    EXPECT_TRUE(delayed.firedAt.empty());
    sandbox.Step(0.4);
    EXPECT_EQ(delayed.firedAt.size(), 1u);
}

TEST(MagicEvent, ActionsRunAtEachMomentOfItsLife) {
    Sandbox sandbox;
    GameObject* object = GameObject::Create("Magic");
    object->SetActive(false);
    auto* magic = object->AddComponent<MagicEvent>();
    std::vector<std::string> seen;
    magic->OnAwakeThis.Subscribe([&] { seen.push_back("awake"); });
    magic->OnEnableThis.Subscribe([&] { seen.push_back("enable"); });
    magic->OnDisableThis.Subscribe([&] { seen.push_back("disable"); });
    magic->OnStartThis.Subscribe([&] { seen.push_back("start"); });
    object->SetActive(true);
    sandbox.StepFrames(2);
    // Toggling the component and deactivating its object both count as disabling, while awake and
    // start are recorded once.
    magic->setEnabled(false);
    magic->setEnabled(true);
    object->SetActive(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"awake", "enable", "start", "disable", "enable", "disable"}));
}

}  // namespace
