/*
 * Turns pointer presses into a pedal-like value: the handlers and OnDisable only flip the held
 * flag, and Update ramps the value from it each frame.
 */
#include "racing/input/UIButton.h"

#include "platform/runtime/Mathf.h"
#include "platform/runtime/Time.h"

namespace Tarvik {

void UIButton::OnPointerDown(const PointerEventData&) {
    buttonPressed = true;
    onPress.Raise();
}

void UIButton::OnPointerUp(const PointerEventData&) { buttonPressed = false; }

void UIButton::Update() {
    float step = Time::deltaTime() * inputSensitivity;
    inputValue = Mathf::Clamp01(inputValue + (buttonPressed ? step : -step));
}

void UIButton::OnDisable() { buttonPressed = false; }

}  // namespace Tarvik
