/*
 * Checks that the auto-acceleration helper gives the player's driver full throttle with no key
 * pressed, whichever of the two components arrives first, and that it announces the bike. Build
 * assembles a player in a chosen order, and the tests then step the loop by hand to see the first
 * values the driver writes to the bike. Input comes from a virtual device that the fixture
 * installs and removes.
 */
#include "inrace/AuxAutoAcceleration.h"

#include "platform/input/VirtualInput.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/testing/Sandbox.h"
#include "racing/input/InputManager.h"
#include "racing/input/PlayerControl.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <gtest/gtest.h>

using platform::testing::Sandbox;

namespace {

enum class Order { AssistFirst, DriverFirst, DriverNextFrame, NoAssist };

// The player's bike (no body: only what its driver writes is looked at) in a scene with
// an input manager, no stored auto-acceleration choice and no throttle pressed.
struct AutoThrottle : ::testing::Test {
    Sandbox sandbox;
    VirtualInput input;
    GameObject* player = nullptr;
    Tarvik::Motorbike_Controller* bike = nullptr;

    AutoThrottle() {
        PlayerLoop::SetInput(&input);
        GameObject::Create("InputManager")->AddComponent<Tarvik::InputManager>();
    }
    // The loop was given a pointer to a member of this fixture, so it is cleared before that
    // member is destroyed.
    ~AutoThrottle() override { PlayerLoop::SetInput(nullptr); }

    // Overwrites player and bike, so a test that builds more than once must destroy the previous
    // player first.
    Tarvik::PlayerControl* Build(Order order) {
        player = GameObject::Create("Player");
        player->tag = "Player";
        bike = player->AddComponent<Tarvik::Motorbike_Controller>();
        Tarvik::PlayerControl* driver = nullptr;
        if (order == Order::DriverFirst) driver = player->AddComponent<Tarvik::PlayerControl>();
        if (order != Order::NoAssist) player->AddComponent<AuxAutoAcceleration>();
        if (order == Order::AssistFirst || order == Order::NoAssist)
            driver = player->AddComponent<Tarvik::PlayerControl>();
        if (order == Order::DriverNextFrame) {
            // The helper lives through a whole frame with no driver beside it, and must still
            // reach the one added afterwards.
            PlayerLoop::Frame(0.02);
            driver = player->AddComponent<Tarvik::PlayerControl>();
        }
        return driver;
    }
};

TEST_F(AutoThrottle, FullFromTheDriversFirstFrameWhateverTheOrder) {
    struct Case { const char* what; Order order; float throttle; };
    const Case cases[] = {{"assist added first", Order::AssistFirst, 1.0f},
                          {"driver added first", Order::DriverFirst, 1.0f},
                          {"driver handed over a frame later", Order::DriverNextFrame, 1.0f},
                          {"no assist", Order::NoAssist, 0.0f}};
    for (const Case& c : cases) {
        Tarvik::PlayerControl* driver = Build(c.order);
        // -1 is neither of the expected results, so a match proves that the driver wrote the
        // throttle during this very frame.
        bike->motorInput = -1;
        PlayerLoop::Frame(0.02);
        EXPECT_EQ(driver->autoAcceleration, c.throttle == 1.0f) << c.what;
        EXPECT_EQ(bike->motorInput, c.throttle) << c.what << ": the driver's first write";
        PlayerLoop::Frame(0.02);
        EXPECT_EQ(bike->motorInput, c.throttle) << c.what;
        // The extra frame lets the destruction finish, so that the next case does not find two
        // objects tagged as the player.
        GameObject::Destroy(player);
        PlayerLoop::Frame(0.02);
    }
}

TEST_F(AutoThrottle, BrakingStillCutsTheThrottle) {
    Build(Order::AssistFirst);
    input.PressKey(KeyCode::DownArrow);
    // Ten frames make 0.2 seconds, time for the brake input to build up. The throttle must then be
    // 0 although auto-acceleration is on.
    for (int i = 0; i < 10; ++i) PlayerLoop::Frame(0.02);
    EXPECT_EQ(bike->motorInput, 0.0f);
    EXPECT_GT(bike->brakeInput, 0.0f);
}

TEST_F(AutoThrottle, AnnouncesThePlayersBikeOnceWhenItStarts) {
    int spawned = 0;
    auto token = AuxAutoAcceleration::VehicleSpawned.Subscribe([&] { ++spawned; });
    Build(Order::DriverFirst);
    EXPECT_EQ(spawned, 0) << "not before it starts";
    // Several frames are run so that an announcement repeated per frame would show in the count.
    for (int i = 0; i < 5; ++i) PlayerLoop::Frame(0.02);
    EXPECT_EQ(spawned, 1);
    // The event is static and the handler refers to a local counter, so it must be removed before
    // the test returns.
    AuxAutoAcceleration::VehicleSpawned.Unsubscribe(token);
}

}  // namespace
