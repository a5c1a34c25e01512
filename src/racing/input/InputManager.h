#pragma once

#include "platform/runtime/Component.h"
#include "racing/input/InputDevice.h"
#include "racing/input/KeyboardInput.h"
#include "racing/input/MobileInput.h"
#include "racing/input/XboxControllerInput.h"

namespace Tarvik {

/// The scene's control bindings (keyboard, gamepad, on-screen buttons) and which device
/// the desktop path follows. With `autoDetectInputDevice` it switches to the gamepad when
/// one is plugged in, and back to the keyboard when a key goes down with none plugged in.
/// Being in a race scene, it also tells the race how to find and add the player's driver.
class InputManager : public Component {
public:
    /// The scene's input manager; null when none.
    static InputManager* instance;

    InputDevice inputDevice = InputDevice::Keyboard;
    bool autoDetectInputDevice = true;
    KeyboardInput keyboardInput;
    XboxControllerInput xboxControllerInput;
    MobileInput mobileInput;
    /// Keep this input manager across scene loads (a second one that arrives goes).
    bool dontDestroyOnLoad = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Registers PlayerControl as the racers' player driver with the race.
    static void RegisterPlayerDriver();
};

}  // namespace Tarvik
