/*
 * Feeds hand-made SDL events through SDL's own queue and checks what the game-facing Input and
 * Application then report. The fixture brings up SDL's event subsystem and installs its SdlInput
 * in the PlayerLoop for as long as the test lives. Each test pushes its events first, steps the
 * sandbox so that a frame picks them up, and only then reads the state.
 */
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/input/SdlInput.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/storage/Application.h"
#include "platform/testing/Sandbox.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Real SDL events through the real back-end, with no window or device.
struct SdlEvents : ::testing::Test {
    platform::testing::Sandbox sandbox;
    // Members initialise in declaration order, so SDL is up before `input` is built. The result is
    // kept because a failure can only be asserted from a test body.
    bool ready = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    SdlInput input;
    SdlEvents() { PlayerLoop::SetInput(&input); }
    ~SdlEvents() override {
        // `input` is destroyed after this body runs, so the loop must let go of the pointer first.
        PlayerLoop::SetInput(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // SDL_PushEvent copies the event into the queue, so passing the address of a local is fine.
    static void Push(SDL_Event event) { SDL_PushEvent(&event); }
    static void Key(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        Push(e);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1, hence the scaling by the
    // screen's size where a touch is checked.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
};

TEST_F(SdlEvents, KeysMouseAndFingersReachInput) {
    ASSERT_TRUE(ready) << SDL_GetError();
    Key(SDL_SCANCODE_UP, true);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 300;
    click.button.y = 200;
    Push(click);
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    sandbox.StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
    EXPECT_GT(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{300, 200}));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{Screen::width() * 0.5f, Screen::height() * 0.25f}));

    Key(SDL_SCANCODE_UP, true, true);  // the keyboard's auto-repeat is no new press
    sandbox.StepFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
    Key(SDL_SCANCODE_UP, false);
    sandbox.StepFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::UpArrow));
}

TEST_F(SdlEvents, TouchesAreNotCountedTwiceAsMouseAndClosingQuits) {
    ASSERT_TRUE(ready) << SDL_GetError();
    SDL_Event fromTouch{};
    fromTouch.type = SDL_MOUSEBUTTONDOWN;
    // SDL puts this id on mouse events it makes up from touches. Such a press must not hold button
    // 0, as the finger is reported by its own events.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    fromTouch.button.button = SDL_BUTTON_LEFT;
    Push(fromTouch);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    sandbox.StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(SdlEvents, TiltCanFollowANamedAxisOnTheDesktop) {
    ASSERT_TRUE(ready) << SDL_GetError();
    sandbox.StepFrames(1);
    EXPECT_EQ(Input::acceleration(), Vector3::zero()) << "no tilt by default";
    input.tiltAxis = "Horizontal";
    Key(SDL_SCANCODE_LEFT, true);
    sandbox.StepFrames(2);
    EXPECT_EQ(Input::acceleration().x, -1.0f);
}

}  // namespace
