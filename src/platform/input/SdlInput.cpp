/*
 * Turns SDL events into calls on Input, Screen and Application. Poll drains the queue once a frame
 * between BeginFrame and EndFrame, and Handle sorts each event by type, passing window events to
 * HandleWindow and whatever it does not know to HandlePointer. Tables and small helpers translate
 * SDL's codes into the game's own. At most one gamepad is open at a time; its instance id decides
 * which button, axis and removal events count.
 */
#include "platform/input/SdlInput.h"

#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/Time.h"
#include "platform/storage/Application.h"

#include <SDL.h>

#include <algorithm>

namespace {

struct KeyPair {
    SDL_Scancode scancode;
    KeyCode key;
};

// Keys outside the three runs that KeyOf computes. The digit 0 is here because SDL places its
// scancode after 9, not before 1. Several scancodes may share a key, as both Enter keys do.
constexpr KeyPair kOtherKeys[] = {
    {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace}, {SDL_SCANCODE_TAB, KeyCode::Tab},
    {SDL_SCANCODE_RETURN, KeyCode::Return},       {SDL_SCANCODE_KP_ENTER, KeyCode::Return},
    {SDL_SCANCODE_ESCAPE, KeyCode::Escape},       {SDL_SCANCODE_SPACE, KeyCode::Space},
    {SDL_SCANCODE_DELETE, KeyCode::Delete},       {SDL_SCANCODE_0, KeyCode::Alpha0},
    {SDL_SCANCODE_UP, KeyCode::UpArrow},          {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
    {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},    {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
    {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},    {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
    {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},   {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
    {SDL_SCANCODE_LALT, KeyCode::LeftAlt},        {SDL_SCANCODE_RALT, KeyCode::RightAlt},
};

constexpr struct {
    SDL_GameControllerButton sdl;
    GamepadButton button;
} kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, GamepadButton::A},
    {SDL_CONTROLLER_BUTTON_B, GamepadButton::B},
    {SDL_CONTROLLER_BUTTON_X, GamepadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, GamepadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
    {SDL_CONTROLLER_BUTTON_GUIDE, GamepadButton::Guide},
    {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DPadRight},
};

constexpr struct {
    SDL_GameControllerAxis sdl;
    GamepadAxis axis;
} kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, GamepadAxis::LeftX},
    {SDL_CONTROLLER_AXIS_LEFTY, GamepadAxis::LeftY},
    {SDL_CONTROLLER_AXIS_RIGHTX, GamepadAxis::RightX},
    {SDL_CONTROLLER_AXIS_RIGHTY, GamepadAxis::RightY},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, GamepadAxis::LeftTrigger},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, GamepadAxis::RightTrigger},
};

// A null window leaves Screen as it was, so callers may pass on SDL's lookup result unchecked.
void UpdateScreen(SDL_Window* window) {
    if (!window) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    Screen::SetSize(w, h);
}

// Uses the size Screen holds at that moment, so a resize earlier in the queue already counts. At
// 1280x720, a finger at (0.5, 0.5) lands on (640, 360).
Vector2 FingerPoint(const SDL_TouchFingerEvent& finger) {
    // SDL gives fingers in 0..1 of the window.
    return {finger.x * static_cast<float>(Screen::width()), finger.y * static_cast<float>(Screen::height())};
}

// SDL counts left 1, middle 2, right 3, while Input wants right before middle, so subtracting one
// would swap those two. Other buttons give -1.
int MouseButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

SdlInput::SdlInput() {
    // A failure costs only the gamepad; the other devices do not depend on this subsystem. The
    // flag makes the destructor quit it only if this init succeeded, since SDL counts inits and
    // quits.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        ownsControllers_ = true;  // plugged-in pads arrive as device-added events
    } else {
        Debug::LogWarning("no gamepad support: {}", SDL_GetError());
    }
    // SDL returns null when no GL context is current; Screen then keeps its size until a window
    // event brings one.
    UpdateScreen(SDL_GL_GetCurrentWindow());
}

SdlInput::~SdlInput() {
    // The pad must be closed while its subsystem is still running.
    if (controller_) SDL_GameControllerClose(controller_);
    if (ownsControllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Letters, digits 1 to 9 and function keys are mapped by offset, which needs KeyCode to list each
// run in the same unbroken order as SDL. SDL_SCANCODE_C, two past A, gives KeyCode::A + 2. The
// remaining keys are searched for in the table.
KeyCode SdlInput::KeyOf(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + scancode - SDL_SCANCODE_F1);
    for (const KeyPair& pair : kOtherKeys)
        if (pair.scancode == scancode) return pair.key;
    return KeyCode::None;
}

void SdlInput::Poll() {
    // Must come before the events: it clears the downs and ups of the last frame and would wipe
    // those recorded now.
    Input::BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    // Runs after the queue is drained and before the frame closes. Only sideways tilt is driven;
    // the other two components are set to 0.
    if (!tiltAxis.empty()) Input::SetAcceleration(Vector3{Input::GetAxisRaw(tiltAxis), 0, 0});
    Input::EndFrame(Time::unscaledDeltaTime());
}

void SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_WINDOWEVENT: HandleWindow(event); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL repeats key-down events while a key is held; skipping them leaves one down per
            // real press.
            if (!event.key.repeat) Input::SetKey(KeyOf(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
            break;
        // SDL puts a device index in the added event but an instance id in the removed one, so the
        // two handlers take different numbers.
        case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (event.cbutton.which != controllerId_) break;
            for (const auto& pair : kButtons)
                if (pair.sdl == event.cbutton.button)
                    Input::SetGamepadButton(pair.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.which != controllerId_) break;
            // SDL's range is -32768 to 32767, so full negative travel comes out just under -1 and
            // relies on SetGamepadAxis to clamp it.
            for (const auto& pair : kAxes)
                if (pair.sdl == event.caxis.axis) Input::SetGamepadAxis(pair.axis, event.caxis.value / 32767.0f);
            break;
        default: HandlePointer(event); break;
    }
}

void SdlInput::HandleWindow(const SDL_Event& event) {
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_SHOWN)
        UpdateScreen(SDL_GetWindowFromID(event.window.windowID));
}

void SdlInput::HandlePointer(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // Touches also arrive as mouse events; the touch events below carry them.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::SetMousePosition({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            // The pointer moves first, so a press is recorded where it happened even if no motion
            // event came before it.
            Input::SetMousePosition({static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            Input::SetMouseButton(MouseButtonOf(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN: Input::TouchBegan(event.tfinger.fingerId, FingerPoint(event.tfinger)); break;
        case SDL_FINGERMOTION: Input::TouchMoved(event.tfinger.fingerId, FingerPoint(event.tfinger)); break;
        case SDL_FINGERUP: Input::TouchEnded(event.tfinger.fingerId, FingerPoint(event.tfinger)); break;
        default: break;
    }
}

void SdlInput::OpenController(int deviceIndex) {
    if (controller_) return;  // one pad drives the player; others wait their turn
    // On failure this stays null, so a pad added later can still be opened.
    controller_ = SDL_GameControllerOpen(deviceIndex);
    if (!controller_) {
        Debug::LogWarning("cannot open gamepad {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // Later events name the pad by instance id, which stays fixed while it is plugged in, unlike
    // the device index used to open it.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    Input::SetGamepadConnected(true);
    Debug::Log("gamepad connected: {}", SDL_GameControllerName(controller_) ? SDL_GameControllerName(controller_) : "?");
}

void SdlInput::CloseController(int instanceId) {
    // Pads that were never opened also send removal events; those must not disconnect the active
    // one.
    if (!controller_ || instanceId != controllerId_) return;
    SDL_GameControllerClose(controller_);
    // Cleared before the loop below, because OpenController returns at once while a pad is set.
    // The same pointer ends the loop when a pad opens.
    controller_ = nullptr;
    controllerId_ = -1;
    // Reported before the search, so that a pad taking over has its connected call come last and
    // starts with nothing held.
    Input::SetGamepadConnected(false);
    // Another pad still plugged in takes over.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
        if (SDL_IsGameController(i)) OpenController(i);
}
