#pragma once

#include "platform/input/KeyCode.h"
#include "platform/runtime/InputHook.h"

#include <string>

struct _SDL_GameController;
union SDL_Event;

/// Reads SDL's event queue each frame into Input: keyboard by scancode, one gamepad
/// (plugged in or out while running), mouse, touch, and the window size. Closing the
/// window asks the application to quit. Create it after the window.
class SdlInput : public InputHook {
public:
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// When not empty, this named axis tilts the device sideways (a desktop stand-in for
    /// the tilt sensor); empty leaves the tilt at zero.
    std::string tiltAxis;

    void Poll() override;

    /// The key at an SDL scancode; KeyCode::None for keys the game does not name.
    static KeyCode KeyOf(int scancode);

private:
    void Handle(const SDL_Event& event);
    void HandleWindow(const SDL_Event& event);
    void HandlePointer(const SDL_Event& event);
    void OpenController(int deviceIndex);
    void CloseController(int instanceId);

    _SDL_GameController* controller_ = nullptr;
    int controllerId_ = -1;
    bool ownsControllers_ = false;
};
