/*
 * Follows touches through the on-screen buttons and the joystick to the values they hold, and
 * checks how those controls are shown, found and wired. Touches are queued on the virtual input
 * and take effect when a frame runs, so the tests alternate between the two. The later tests add a
 * player and a race, because the choice of panel also sets the player's steering and the pause
 * button acts on the race.
 */
#include "InputRigFixture.h"

#include "platform/input/Input.h"
#include "platform/storage/PlayerPrefs.h"

namespace input_test {
namespace {

using Tarvik::ButtonAction;

TEST_F(InputRig, ButtonValueRampsAtItsSensitivityBothWaysWithinZeroAndOne) {
    MakeControls();
    input.BeginTouch(1, {1000, 650});  // on the brake button
    Frames(4);
    EXPECT_TRUE(brake->buttonPressed);
    EXPECT_NEAR(brake->inputValue, 0.6f, 1e-5) << "0.4 s at 1.5 per second";
    // Ten frames would add up to 1.5, so an exact 1 shows that the value is capped.
    Frames(6);
    EXPECT_EQ(brake->inputValue, 1.0f);
    input.EndTouch(1, {1000, 650});
    Frames(1);
    EXPECT_FALSE(brake->buttonPressed);
    // Seven frames after the release could take off 1.05, enough to bring the value from 1 down to
    // its floor.
    Frames(6);
    EXPECT_NEAR(brake->inputValue, 0.0f, 1e-5) << "falls as fast as it rose";
    Frames(3);
    EXPECT_EQ(brake->inputValue, 0.0f);
    EXPECT_EQ(accelerate->inputValue, 0.0f) << "only the touched button moved";
}

TEST_F(InputRig, HidingAHeldButtonLetsItGo) {
    MakeControls();
    input.BeginTouch(1, {1150, 650});
    Frames(2);
    // No frame runs before the check, so the button has to let go as it is hidden and not at a
    // later update.
    touchPanel->SetActive(false);
    EXPECT_FALSE(accelerate->buttonPressed);
}

TEST_F(InputRig, JoystickStaysWithinItsRangeInWholePixelsAndSpringsBack) {
    MakeControls();
    Vector2 rest = joystick->GetComponent<RectTransform>()->rect().center();  // (190, 590)
    input.BeginTouch(2, rest);
    Frames(1);
    // y grows downwards, so -30.4 is a push up and rounds to 30. The value is the offset divided
    // by the range: 100 / 100 and 30 / 100.
    input.MoveTouch(2, rest + Vector2{150, -30.4f});
    Frames(1);
    EXPECT_EQ(joystick->horizontalValue, 100.0f) << "150 px to the right, range 100";
    EXPECT_EQ(joystick->verticalValue, 30.0f) << "up is positive, whole pixels";
    EXPECT_EQ(joystick->value(), (Vector2{1.0f, 0.3f}));
    // The offset is taken from the rest position, not from where the knob last stood: it was at
    // +100 and must now read -40, not 60.
    input.MoveTouch(2, rest + Vector2{-40.4f, 0});
    Frames(1);
    EXPECT_EQ(joystick->horizontalValue, -40.0f);
    EXPECT_EQ(joystick->GetComponent<RectTransform>()->rect().center(), (rest + Vector2{-40, 0})) << "the knob follows";
    input.EndTouch(2, rest + Vector2{-40.4f, 0});
    Frames(1);
    EXPECT_EQ(joystick->horizontalValue, 0.0f);
    EXPECT_EQ(joystick->GetComponent<RectTransform>()->rect().center(), rest);

    joystick->axesToUse = Tarvik::Joystick::AxisOption::OnlyHorizontal;
    input.BeginTouch(3, rest);
    Frames(1);
    // Both offsets are past the range, but the vertical one must be ignored: -300 is held to -100,
    // which gives -1 beside a 0.
    input.MoveTouch(3, rest + Vector2{-300, -300});
    Frames(1);
    EXPECT_EQ(joystick->value(), (Vector2{-1.0f, 0.0f}));
}

TEST_F(InputRig, ControlTypeChoosesThePanelAndHowThePlayerSteers) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        bool touchShown, tiltShown;
        Tarvik::MobileSteerType steer;
    };
    const Case cases[] = {
        {nullptr, true, false, Tarvik::MobileSteerType::TouchSteer},
        {"Tilt", false, true, Tarvik::MobileSteerType::TiltToSteer},
        {"Wheel", true, true, Tarvik::MobileSteerType::TouchSteer},  // unknown: left as they are
    };
    for (const Case& c : cases) {
        platform::testing::Sandbox fresh;  // each case on a fresh install
        // The input was set before this sandbox was opened, so it is set again for the new one.
        PlayerLoop::SetInput(&input);
        if (c.stored) PlayerPrefs::SetString("MobileControlType", c.stored);
        MakeControls();
        MakePlayer(Tarvik::InputTypes::Mobile);
        Frames(1);
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // With nothing stored, the first frame is expected to write "Touch" as the default; a
        // stored value, even an unknown one, is left alone.
        EXPECT_EQ(PlayerPrefs::GetString("MobileControlType"), c.stored ? c.stored : "Touch");
        EXPECT_EQ(touchPanel->activeSelf(), c.touchShown);
        EXPECT_EQ(tiltPanel->activeSelf(), c.tiltShown);
        EXPECT_EQ(player->mobileSteerType, c.steer);
    }
}

TEST_F(InputRig, OnScreenButtonsAreHandedToTheInputManagerAndActionsWired) {
    MakeControls();
    auto* respawn = Button("Respawn", ButtonAction::Respawn, 0);
    auto* pause = Button("Pause", ButtonAction::Pause, 650);
    Tarvik::RaceManager* race = MakeRace();
    MakePlayer(Tarvik::InputTypes::Mobile);
    Frames(1);
    EXPECT_EQ(manager->mobileInput.accelerate, accelerate);
    EXPECT_EQ(manager->mobileInput.brake, brake);
    EXPECT_EQ(manager->mobileInput.nitro, nitro);
    // The rig has no handbrake button, so this slot must stay null.
    EXPECT_EQ(manager->mobileInput.handBrake, nullptr);
    EXPECT_EQ(respawn->onPress.ListenerCount(), 1u);
    race->_raceState = Tarvik::RaceState::Racing;
    // Touch and release both come before the frame, so a tap shorter than one frame still has to
    // count as a press.
    input.BeginTouch(1, {700, 650});
    input.EndTouch(1, {700, 650});
    Frames(1);
    EXPECT_EQ(race->_raceState, Tarvik::RaceState::Paused);
    // The first frame has already wired the buttons, so this second call must not add another
    // listener.
    controls->UpdateControls(player);
    EXPECT_EQ(pause->onPress.ListenerCount(), 1u) << "wiring twice does not pause twice";
}

}  // namespace
}  // namespace input_test
