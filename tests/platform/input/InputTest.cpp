/*
 * Feeds a virtual device into the player loop and checks what the static Input queries report
 * after each frame. Presses, movements and touches made between frames become visible only when
 * the next frame runs, so each test changes the device, steps frames and then reads. Covered are
 * smoothed key axes, one-frame key events, gamepad, mouse, touch and tilt. The last test needs no
 * loop and checks the SDL key mapping directly.
 */
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/input/VirtualInput.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/testing/Sandbox.h"

#include <SDL.h>
#include <gtest/gtest.h>

using platform::testing::Sandbox;

namespace {

struct InputFixture : ::testing::Test {
    Sandbox sandbox;
    VirtualInput input;
    InputFixture() { PlayerLoop::SetInput(&input); }
    // Frames of exactly 0.1 s make the rates easy to read.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) PlayerLoop::Frame(0.1);
    }
};

TEST_F(InputFixture, KeyAxisRisesAtSensitivityAndFallsAtGravity) {
    input.PressKey(KeyCode::RightArrow);
    Frames(1);
    // The axis moves 3 per second, so 0.3 per frame. Four frames would make 1.2 and stop at 1;
    // after release two frames lead to 0.4, and the fourth stops at 0 without going below.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    Frames(3);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "held keys stop at 1";
    input.ReleaseKey(KeyCode::RightArrow);
    Frames(2);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.4f, 1e-5);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    Frames(2);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputFixture, OppositeKeySnapsThroughZeroAndBothKeysCancel) {
    input.PressKey(KeyCode::D);  // the alternative key of the same axis
    Frames(4);
    input.ReleaseKey(KeyCode::D);
    input.PressKey(KeyCode::A);
    Frames(1);
    // Without the snap the axis would only have come down from 1 to 0.7 in this frame.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5) << "snap: from 1 straight to 0, then on";
    input.PressKey(KeyCode::RightArrow);
    Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // With both directions held the raw value is 0, so the axis falls back from -0.3 to 0 in one
    // frame, as if no key were pressed.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-5);
}

TEST_F(InputFixture, KeyDownAndUpLastOneFrameEvenWhenBothComeTogether) {
    input.PressKey(KeyCode::Escape);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    input.ReleaseKey(KeyCode::Escape);
    // Press and release both arrive before the next frame, so that frame has to report down and up
    // together while the key already counts as not held.
    input.PressKey(KeyCode::V);
    input.ReleaseKey(KeyCode::V);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::V)) << "a tap inside one frame is not lost";
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::V));
    EXPECT_FALSE(Input::GetKey(KeyCode::V));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputFixture, GamepadSticksAndTriggersPassTheDeadZoneRawAndUpIsPositive) {
    input.ConnectGamepad();
    input.SetAxis(GamepadAxis::LeftX, 0.595f);
    input.SetAxis(GamepadAxis::RightX, 0.1f);
    input.SetAxis(GamepadAxis::LeftY, -1.0f);
    input.SetAxis(GamepadAxis::RightTrigger, 3.0f);
    Frames(1);
    EXPECT_TRUE(Input::gamepadConnected());
    // The range beyond the dead zone is stretched to 0..1: (0.595 - 0.19) / (1 - 0.19) = 0.405 /
    // 0.81 = 0.5.
    EXPECT_NEAR(Input::GetAxis("LeftAnalogHorizontal"), 0.5f, 1e-5) << "rescaled past 0.19, not smoothed";
    EXPECT_EQ(Input::GetAxis("RightAnalogHorizontal"), 0.0f) << "inside the dead zone";
    // The device reports up as -1, so the sign is turned round for the vertical axis.
    EXPECT_EQ(Input::GetAxis("LeftAnalogVertical"), 1.0f);
    EXPECT_EQ(Input::GetAxis("RT"), 1.0f) << "out-of-range device values are clamped";
    EXPECT_EQ(Input::GetAxis("LT"), 0.0f);
}

TEST_F(InputFixture, NamedGamepadButtonsAndUnplugReleasesThem) {
    input.ConnectGamepad();
    input.PressButton(GamepadButton::B);
    input.PressButton(GamepadButton::RightStick);
    input.SetAxis(GamepadAxis::LeftTrigger, 1.0f);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("B"));
    EXPECT_TRUE(Input::GetButton("RightAnalogueClick"));
    EXPECT_FALSE(Input::GetButton("A"));
    // Neither button nor trigger is let go first; the unplugging alone has to produce the release
    // event and bring the trigger to 0.
    input.ConnectGamepad(false);
    Frames(1);
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_TRUE(Input::GetButtonUp("B"));
    EXPECT_FALSE(Input::GetButton("B"));
    EXPECT_EQ(Input::GetAxis("LT"), 0.0f);
}

TEST_F(InputFixture, AxisNamesWorkAsButtonsAndUnknownNamesAreLoggedOnce) {
    input.PressKey(KeyCode::Space);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_EQ(Input::GetAxis("Jump"), 1.0f) << "Jump moves at 1000 per second";
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Throttle"));
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    int errors = 0;
    // The comparison adds 0 or 1 per log line. The name was read three times, through both GetAxis
    // and GetButton, and together they may log it just once.
    for (const auto& line : sandbox.Logs()) errors += line.text.find("\"Throttle\"") != std::string::npos;
    EXPECT_EQ(errors, 1) << "a wrong name read every frame must not flood the log";
}

TEST_F(InputFixture, MouseAxesFollowThisFramesMovementWithUpPositive) {
    // This first move and frame set a known starting point, so the next movement is exactly (30,
    // -20).
    input.MovePointer({100, 100});
    Frames(1);
    input.MovePointer({130, 80});
    input.PressPointer();
    Frames(1);
    // Each pixel counts 0.1, so 30 pixels give 3. Pointer y grows downwards, which is why moving
    // from 100 to 80 reads as +2.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-5);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), 2.0f, 1e-5);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{130, 80}));
    Frames(1);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputFixture, TouchesGoThroughTheirPhasesAndLeaveAfterLifting) {
    // The device's ids 40 and 41 are reported as finger ids 0 and 1, while the later calls on the
    // device keep using its own ids.
    input.BeginTouch(40, {10, 10});
    input.BeginTouch(41, {500, 300});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    input.MoveTouch(40, {25, 5});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{15, -5}));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    input.EndTouch(40, {25, 5});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // A lifted touch stays in the list for one frame as Ended and is dropped in the next. The
    // remaining touch then moves to index 0 but keeps finger id 1, so index and id must not be
    // mixed up.
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1) << "a finger keeps its id while others lift";
}

TEST_F(InputFixture, TiltStaysUntilSetAgain) {
    EXPECT_EQ(Input::acceleration(), Vector3::zero());
    input.SetAcceleration({0.4f, -0.9f, 0});
    Frames(2);
    EXPECT_EQ(Input::acceleration(), (Vector3{0.4f, -0.9f, 0}));
}

TEST(SdlInput, ScancodesMapToTheGamesKeys) {
    EXPECT_EQ(SdlInput::KeyOf(SDL_SCANCODE_W), KeyCode::W);
    EXPECT_EQ(SdlInput::KeyOf(SDL_SCANCODE_Z), KeyCode::Z);
    EXPECT_EQ(SdlInput::KeyOf(SDL_SCANCODE_1), KeyCode::Alpha1);
    // SDL places the 0 key after 9 and not before 1, so it is checked apart from the 1 key.
    EXPECT_EQ(SdlInput::KeyOf(SDL_SCANCODE_0), KeyCode::Alpha0);
    EXPECT_EQ(SdlInput::KeyOf(SDL_SCANCODE_F12), KeyCode::F12);
    EXPECT_EQ(SdlInput::KeyOf(SDL_SCANCODE_LSHIFT), KeyCode::LeftShift);
    EXPECT_EQ(SdlInput::KeyOf(SDL_SCANCODE_KP_ENTER), KeyCode::Return);
    // A key without a counterpart maps to None, and the keypad's Enter above shares Return with
    // the main one.
    EXPECT_EQ(SdlInput::KeyOf(SDL_SCANCODE_CAPSLOCK), KeyCode::None);
}

}  // namespace
