#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

/// A pressable control of the interface. A press (pointer release over it, or Press from
/// code) raises onClick while the button is interactable, enabled and on an active object.
class Button : public Component {
public:
    /// Raised on each accepted press.
    EventHandler onClick;
    /// When false, presses are ignored.
    bool interactable = true;

    /// Presses the button; true when the press was accepted.
    bool Press();
};
