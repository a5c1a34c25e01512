#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Countdown : public Component {
public:
    int beeps = 0, gos = 0;
    void Beep() { ++beeps; }
    void Go() { ++gos; }
};

// Writes its letter to a shared log on each call, to show the order calls come in.
class Caller : public Component {
public:
    char letter = '?';
    std::string* log = nullptr;
    void Call() { *log += letter; }
};

class TimedCalls : public ::testing::Test {
protected:
    platform::testing::Sandbox sandbox;
    Countdown* countdown = GameObject::Create("countdown")->AddComponent<Countdown>();
};

}  // namespace

TEST_F(TimedCalls, InvokeCallsOnceAfterTheDelay) {
    countdown->Invoke(&Countdown::Go, 0.5f);
    EXPECT_TRUE(countdown->IsInvoking(&Countdown::Go));
    EXPECT_FALSE(countdown->IsInvoking(&Countdown::Beep));
    sandbox.Step(0.45);
    EXPECT_EQ(countdown->gos, 0);
    sandbox.Step(0.1);
    EXPECT_EQ(countdown->gos, 1);
    sandbox.Step(1);
    EXPECT_EQ(countdown->gos, 1);
    EXPECT_FALSE(countdown->IsInvoking());
}

TEST_F(TimedCalls, InvokeRepeatingKeepsCallingUntilCancelled) {
    countdown->InvokeRepeating(&Countdown::Beep, 1.0f, 0.25f);
    countdown->Invoke(&Countdown::Go, 3.0f);
    sandbox.Step(2.01);
    EXPECT_EQ(countdown->beeps, 5);  // at 1, 1.25, 1.5, 1.75, 2
    countdown->CancelInvoke(&Countdown::Beep);
    sandbox.Step(1.0);
    EXPECT_EQ(countdown->beeps, 5);
    EXPECT_EQ(countdown->gos, 1);
}

TEST_F(TimedCalls, TimeScaleZeroHoldsThem) {
    countdown->Invoke(&Countdown::Go, 0.1f);
    Time::setTimeScale(0);
    sandbox.Step(5);
    EXPECT_EQ(countdown->gos, 0);
    Time::setTimeScale(1);
    sandbox.Step(0.1);
    EXPECT_EQ(countdown->gos, 1);
}

TEST_F(TimedCalls, TheyGoWithTheirComponent) {
    countdown->InvokeRepeating(&Countdown::Beep, 0.1f, 0.1f);
    Object::Destroy(countdown->gameObject());
    sandbox.Step(1);  // would crash on a freed component were the calls kept
    EXPECT_EQ(GameObject::Find("countdown"), nullptr);
}

TEST_F(TimedCalls, ARepeatRateOfZeroIsRefused) {
    countdown->InvokeRepeating(&Countdown::Beep, 0.1f, 0.0f);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "repeat rate"));
    EXPECT_FALSE(countdown->IsInvoking());
}

// Calls due at the same moment come in the order they were scheduled; a repeat is scheduled
// again as it runs, so it goes behind those already waiting for that moment.
TEST_F(TimedCalls, EqualTimesKeepTheOrderTheyWereScheduledIn) {
    std::string log;
    auto caller = [&](char letter) {
        auto* c = GameObject::Create(std::string(1, letter))->AddComponent<Caller>();
        c->letter = letter;
        c->log = &log;
        return c;
    };
    Caller* a = caller('a');
    Caller* b = caller('b');
    Caller* c = caller('c');
    a->InvokeRepeating(&Caller::Call, 0.25f, 0.25f);  // 0.25, 0.5, 0.75, 1
    b->InvokeRepeating(&Caller::Call, 0.25f, 0.5f);   // 0.25, 0.75, 1.25
    c->Invoke(&Caller::Call, 0.75f);
    sandbox.Step(0.8);
    EXPECT_EQ(log, "abacba");
    sandbox.Step(0.5);
    EXPECT_EQ(log, "abacbaaba");  // then a at 1, and b before a at 1.25
}
