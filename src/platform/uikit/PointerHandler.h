#pragma once

#include "platform/runtime/Component.h"
#include "platform/uikit/PointerEventData.h"

/// A widget component that answers pointers (mouse or touch alike). The object needs a
/// RectTransform under a Canvas; EventSystem finds it by one hit test. Each hook is empty
/// by default.
class PointerHandler : public Component {
public:
    /// A pointer went down over the widget.
    virtual void OnPointerDown(const PointerEventData&) {}
    /// The pointer that went down over the widget came up (wherever it is now).
    virtual void OnPointerUp(const PointerEventData&) {}
    /// The pointer that went down over the widget moved.
    virtual void OnDrag(const PointerEventData&) {}
    /// The pointer came up over the same widget it went down on.
    virtual void OnPointerClick(const PointerEventData&) {}
    /// False to ignore pointers for now.
    bool interactable = true;
};
