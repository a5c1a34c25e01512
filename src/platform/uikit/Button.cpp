/*
 * Raises a button's click event, or returns false when it cannot currently be pressed.
 */
#include "platform/uikit/Button.h"

#include "platform/runtime/GameObject.h"

bool Button::Press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Raise();
    return true;
}
