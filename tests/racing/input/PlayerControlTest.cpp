/*
 * Checks what the player's driver writes into the bike from keyboard, gamepad and touch input, and
 * how the input manager picks the device. Each driving test sets inputs, runs frames and reads the
 * bike's motor, brake and steer values, which show the whole path from device to vehicle. The
 * number of frames matters, since keyboard axes and on-screen buttons ramp over time while the
 * gamepad's values arrive at once. Other tests cover pausing, a scene with no input manager, the
 * default bindings and the way a race adds and switches off the driver.
 */
#include "InputRigFixture.h"

#include "platform/input/Input.h"
#include "platform/runtime/Time.h"
#include "platform/storage/PlayerPrefs.h"
#include "racing/race/RacerDrivers.h"

namespace input_test {
namespace {

using Tarvik::InputDevice;
using Tarvik::InputTypes;

struct Written {
    float motor, brake, steer;
    bool nitro;
};

// Copies the values out, so a later frame does not change what a test has already read.
Written Read(const Tarvik::Motorbike_Controller& bike) {
    return {bike.motorInput, bike.brakeInput, bike.steerInput(), bike.usingNitro};
}

TEST_F(InputRig, KeyboardDrivesThroughTheNamedAxes) {
    MakeControls();
    MakePlayer(InputTypes::Desktop);
    input.PressKey(KeyCode::UpArrow);
    input.PressKey(KeyCode::RightArrow);
    input.PressKey(KeyCode::LeftShift);
    // The axis climbs 0.3 in each 0.1 s frame, so two frames give 0.6.
    Frames(2);
    Written w = Read(*bike);
    EXPECT_NEAR(w.motor, 0.6f, 1e-5) << "the Vertical axis is smoothed";
    EXPECT_NEAR(w.steer, 0.6f, 1e-5);
    EXPECT_EQ(w.brake, 0.0f);
    EXPECT_TRUE(w.nitro);
    input.ReleaseKey(KeyCode::UpArrow);
    // Reversing must start from 0: two frames then bring the axis to -0.6, read as 0.6 of brake.
    // Falling from 0.6 at the same rate, it would just have reached 0.
    input.PressKey(KeyCode::DownArrow);
    input.ReleaseKey(KeyCode::LeftShift);
    Frames(2);
    w = Read(*bike);
    EXPECT_NEAR(w.brake, 0.6f, 1e-5) << "snapped through 0, then down";
    EXPECT_EQ(w.motor, 0.0f);
    EXPECT_FALSE(w.nitro);
}

TEST_F(InputRig, GamepadDrivesThroughItsAxesAndButtons) {
    MakeControls();
    MakePlayer(InputTypes::Desktop);
    input.ConnectGamepad();
    // The raw 0.505 is expected to reach the bike as 0.5, so the trigger is not passed on
    // unchanged.
    input.SetAxis(GamepadAxis::RightTrigger, 0.505f);
    input.SetAxis(GamepadAxis::LeftX, -1.0f);
    input.PressButton(GamepadButton::A);
    Frames(2);
    EXPECT_EQ(manager->inputDevice, InputDevice::XboxController);
    Written w = Read(*bike);
    EXPECT_NEAR(w.motor, 0.5f, 1e-4);
    EXPECT_EQ(w.steer, -1.0f);
    EXPECT_TRUE(w.nitro);
    // One frame is enough for a full brake, because the trigger is not smoothed as the keyboard
    // axis is. The right trigger is still held, so the motor's 0 comes from the brake.
    input.SetAxis(GamepadAxis::LeftTrigger, 1.0f);
    Frames(1);
    w = Read(*bike);
    EXPECT_EQ(w.brake, 1.0f);
    EXPECT_EQ(w.motor, 0.0f) << "braking cuts the throttle";
}

TEST_F(InputRig, AutoAccelerationHoldsFullThrottleInBothPathsButTheBrakeStillCutsIt) {
    for (InputTypes type : {InputTypes::Desktop, InputTypes::Mobile}) {
        platform::testing::Sandbox fresh;
        PlayerLoop::SetInput(&input);
        // Stored before the scene is built, so the setting is there whenever the driver reads it.
        PlayerPrefs::SetString("AutoAcceleration", "True");
        MakeControls();
        MakePlayer(type);
        Frames(1);
        SCOPED_TRACE(type == InputTypes::Desktop ? "desktop" : "mobile");
        EXPECT_TRUE(player->autoAcceleration);
        EXPECT_EQ(bike->motorInput, 1.0f);
        // Nothing releases S before the mobile pass, whose first frame must still give full
        // throttle; the mobile path therefore must not take its brake from the keyboard.
        if (type == InputTypes::Desktop) input.PressKey(KeyCode::S);
        else input.BeginTouch(1, {1000, 650});
        Frames(1);
        // After one frame the brake is still ramping, so the check asks for more than 0, and even
        // that partial brake must cut the throttle to exactly 0.
        EXPECT_GT(bike->brakeInput, 0.0f);
        EXPECT_EQ(bike->motorInput, 0.0f);
    }
}

TEST_F(InputRig, MobileSteersByJoystickOnlyOnceTheRaceRunsOrByTilt) {
    MakeControls();
    Tarvik::RaceManager* race = MakeRace();
    MakePlayer(InputTypes::Mobile);
    Vector2 rest = joystick->GetComponent<RectTransform>()->rect().center();
    input.BeginTouch(2, rest);
    Frames(1);
    input.MoveTouch(2, rest + Vector2{50, 0});
    // The joystick already stands at 50 of its 100 px here, so the 0 comes from the race not
    // having started.
    Frames(1);
    EXPECT_EQ(bike->steerInput(), 0.0f) << "no steering before the start";
    race->raceStarted = true;
    Frames(1);
    EXPECT_EQ(player->joy, joystick);
    EXPECT_EQ(bike->steerInput(), 0.0f) << "the frame the joystick is found";
    // The joystick was found in the frame before, so this is the first one that steers: 50 / 100 =
    // 0.5.
    Frames(1);
    EXPECT_EQ(bike->steerInput(), 0.5f);

    player->mobileSteerType = Tarvik::MobileSteerType::TiltToSteer;
    // The joystick is still held at 50 px, so a reading of -1.3 also shows that tilt takes over
    // from it completely.
    input.SetAcceleration({-1.3f, 0, 0});
    Frames(1);
    EXPECT_EQ(bike->steerInput(), -1.3f) << "tilt is not limited";
}

TEST_F(InputRig, TouchSchemeWithoutAJoystickSteersWithItsButtons) {
    MakeControls();
    // Hidden before the driver's first frame, so it finds no joystick and falls back to the
    // steering buttons.
    joystick->gameObject()->SetActive(false);  // the joystick's group is hidden
    Button("Left", Tarvik::ButtonAction::SteerLeft, 0);
    Button("Right", Tarvik::ButtonAction::SteerRight, 150);
    MakeRace()->raceStarted = true;
    MakePlayer(InputTypes::Mobile);
    input.BeginTouch(1, {200, 650});
    Frames(4);
    EXPECT_NEAR(bike->steerInput(), 0.6f, 1e-5);
    input.EndTouch(1, {200, 650});
    input.BeginTouch(2, {50, 650});
    // Steering is the right button's value less the left's. Right falls from 0.6 to 0.3 in two
    // frames while left rises to 0.3, and two frames later they stand at 0 and 0.6, which gives
    // -0.6.
    Frames(2);
    EXPECT_NEAR(bike->steerInput(), 0.0f, 1e-5) << "right falling to 0.3 as left rises to 0.3";
    Frames(2);
    EXPECT_NEAR(bike->steerInput(), -0.6f, 1e-5);
}

TEST_F(InputRig, PauseKeyTogglesTheRaceAndRunsWhilePaused) {
    MakeControls();
    Tarvik::RaceManager* race = MakeRace();
    MakePlayer(InputTypes::Desktop);
    Frames(1);
    race->_raceState = Tarvik::RaceState::Racing;
    input.PressKey(KeyCode::Escape);
    // Pausing sets the time scale to 0, yet the driver must go on reading input in later frames,
    // or the race could not be resumed.
    Frames(1);
    EXPECT_EQ(race->_raceState, Tarvik::RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    input.ReleaseKey(KeyCode::Escape);
    Frames(1);
    // The pad is connected and pressed before the same frame, so the change of device must not
    // swallow the press.
    input.ConnectGamepad();
    input.PressButton(GamepadButton::Start);
    Frames(1);
    EXPECT_EQ(race->_raceState, Tarvik::RaceState::Racing) << "the gamepad's Start resumes";
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(InputRig, WithoutAnInputManagerTheDriverSaysSoAndStops) {
    MakePlayer(InputTypes::Desktop);
    input.PressKey(KeyCode::UpArrow);
    Frames(3);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "No Input Manager Found!"));
    // The driver switches itself off, so the held key never reaches the motor.
    EXPECT_FALSE(player->enabled());
    EXPECT_EQ(bike->motorInput, 0.0f);
}

TEST_F(InputRig, DeviceFollowsWhatWasLastUsed) {
    MakeControls();
    input.ConnectGamepad();
    Frames(1);
    EXPECT_EQ(manager->inputDevice, InputDevice::XboxController);
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "Switched to Controller input"));
    // Unplugging the pad is not enough to change the device; it stays as it was until a key is
    // used.
    input.ConnectGamepad(false);
    Frames(2);
    EXPECT_EQ(manager->inputDevice, InputDevice::XboxController) << "waits for a key";
    input.PressKey(KeyCode::W);
    Frames(1);
    EXPECT_EQ(manager->inputDevice, InputDevice::Keyboard);
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "Switched to Keyboard input"));
}

TEST_F(InputRig, DefaultBindingsAreTheDesignersTable) {
    Tarvik::KeyboardInput keys;
    Tarvik::XboxControllerInput pad;
    // On the keyboard, throttle and brake share one axis: its positive half drives and its
    // negative half brakes.
    const std::pair<std::string, std::string> named[] = {
        {keys.throttle, "Vertical"}, {keys.brake, "Vertical"}, {keys.steer, "Horizontal"},
        {keys.handbrake, "Jump"}, {keys.cameraOrbitVertical, "Mouse Y"}, {keys.cameraOrbitHorizontal, "Mouse X"},
        {pad.throttle, "RT"}, {pad.brake, "LT"}, {pad.steer, "LeftAnalogHorizontal"}, {pad.handbrake, "B"},
        {pad.nitro, "A"}, {pad.respawn, "Y"}, {pad.pause, "Start"}, {pad.switchCamera, "Back"},
        {pad.lookLeft, "LB"}, {pad.lookRight, "RB"}, {pad.lookBack, "RightAnalogueClick"},
        {pad.cameraOrbitVertical, "RightAnalogVertical"}, {pad.cameraOrbitHorizontal, "RightAnalogHorizontal"},
    };
    for (const auto& [bound, expected] : named) EXPECT_EQ(bound, expected);
    const std::pair<KeyCode, KeyCode> keyed[] = {
        {keys.nitro, KeyCode::LeftShift}, {keys.respawn, KeyCode::Return}, {keys.pause, KeyCode::Escape},
        {keys.switchCamera, KeyCode::V}, {keys.lookLeft, KeyCode::Q}, {keys.lookRight, KeyCode::E},
        {keys.lookBack, KeyCode::C},
    };
    for (const auto& [bound, expected] : keyed) EXPECT_EQ(bound, expected);
    // Every name the bindings use is one the input layer knows.
    platform::testing::Sandbox check;
    // A name that is no axis is asked for as a button. The result is dropped because the call is
    // made for the error it would log, which the separate sandbox keeps apart from earlier
    // messages.
    for (const auto& [bound, expected] : named)
        if (!Input::FindAxis(bound)) (void)Input::GetButton(bound);
    EXPECT_FALSE(check.Logged(LogType::Error, "is not set up"));
}

TEST_F(InputRig, TheRaceFindsAndAddsThePlayersDriverThroughTheInputManager) {
    MakeControls();
    GameObject* racer = GameObject::Create("Racer");
    racer->AddComponent<Tarvik::Motorbike_Controller>();
    // The racer has no driver yet, so Enable has to add one; Disable later leaves the component in
    // place and switches it off.
    Tarvik::RacerDrivers::Enable(Tarvik::RacerDrivers::player, *racer);
    auto* added = racer->GetComponent<Tarvik::PlayerControl>();
    ASSERT_NE(added, nullptr);
    Tarvik::RacerDrivers::Disable(Tarvik::RacerDrivers::player, *racer);
    EXPECT_FALSE(added->enabled());
}

}  // namespace
}  // namespace input_test
