/*
 * Publishes one shared set of bindings through instance and keeps inputDevice in step with the
 * hardware. Awake claims the slot and registers the player driver callbacks, Update polls for a
 * device change, and OnDestroy gives the slot up. Readers of instance must therefore allow for
 * null.
 */
#include "racing/input/InputManager.h"

#include "platform/input/Input.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/StaticState.h"
#include "racing/input/PlayerControl.h"
#include "racing/race/RacerDrivers.h"

namespace Tarvik {

InputManager* InputManager::instance = nullptr;

namespace {
const bool registered = StaticState::Register([] { InputManager::instance = nullptr; });
}

void InputManager::Awake() {
    if (instance && instance != this) {
        // One manager per scene; a kept one from an earlier scene wins.
        Debug::LogWarning("a second InputManager on \"{}\" was removed", name());
        Destroy(this);
        return;
    }
    instance = this;
    if (dontDestroyOnLoad) DontDestroyOnLoad(gameObject());
    RegisterPlayerDriver();
}

void InputManager::OnDestroy() {
    // A duplicate removed by Awake must not clear the slot that the kept manager still holds.
    if (instance == this) instance = nullptr;
}

void InputManager::Update() {
    if (!autoDetectInputDevice) return;
    // The way back to the keyboard requires that no gamepad is connected, so key presses beside a
    // plugged-in pad cannot flip the device to and fro.
    if (Input::gamepadConnected() && inputDevice != InputDevice::XboxController) {
        inputDevice = InputDevice::XboxController;
        Debug::Log("Switched to Controller input");
    } else if (inputDevice == InputDevice::XboxController && !Input::gamepadConnected() && Input::anyKeyDown()) {
        inputDevice = InputDevice::Keyboard;
        Debug::Log("Switched to Keyboard input");
    }
}

void InputManager::RegisterPlayerDriver() {
    RacerDrivers::player.find = [](GameObject& racer) -> Component* { return racer.GetComponent<PlayerControl>(); };
    RacerDrivers::player.add = [](GameObject& racer) -> Component* { return racer.AddComponent<PlayerControl>(); };
}

}  // namespace Tarvik
