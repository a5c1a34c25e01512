/*
 * Stores the new state before notifying listeners; an unchanged state raises nothing.
 */
#include "platform/uikit/Toggle.h"

void Toggle::setIsOn(bool value) {
    if (value == isOn_) return;
    isOn_ = value;
    onValueChanged.Raise(value);
}
