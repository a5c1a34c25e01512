#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

/// An on/off control. Changing its state raises onValueChanged with the new state.
class Toggle : public Component {
public:
    /// Raised with the new state when it changes through setIsOn.
    Event<bool> onValueChanged;

    /// The current state (on by default).
    bool isOn() const { return isOn_; }
    /// Sets the state; raises onValueChanged when it changed.
    void setIsOn(bool value);
    /// Sets the state without raising onValueChanged.
    void SetIsOnWithoutNotify(bool value) { isOn_ = value; }

private:
    bool isOn_ = true;
};
