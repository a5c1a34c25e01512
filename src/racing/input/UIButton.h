#pragma once

#include "platform/runtime/Event.h"
#include "platform/uikit/PointerHandler.h"
#include "racing/input/ButtonAction.h"

namespace Tarvik {

/// An on-screen pedal or action button. While held its `inputValue` rises by
/// `inputSensitivity` per second of game time, and falls as fast when let go, within 0..1.
class UIButton : public PointerHandler {
public:
    ButtonAction buttonAction = ButtonAction::Accelerate;
    float inputValue = 0;          ///< 0..1
    float inputSensitivity = 1.5f;  ///< rise and fall per second
    bool buttonPressed = false;
    /// Raised on each press (respawn, camera and pause buttons get their action here).
    EventHandler onPress;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void Update() override;
    /// A hidden button is no longer held.
    void OnDisable() override;
};

}  // namespace Tarvik
