#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Vector2.h"

/// The root of a screen's widgets. Widgets are laid out on a 1280x720 reference canvas that
/// is scaled to the window, keeping the mix of width and height that `matchWidthOrHeight`
/// says (0 follows the width, 1 the height). Active canvases also hand the frame's pointer
/// events to their widgets (EventSystem).
class Canvas : public Component {
public:
    Vector2 referenceResolution{1280, 720};
    /// 0: scale with the width, 1: with the height, between: a blend of both.
    float matchWidthOrHeight = 0.5f;
    /// Higher orders are drawn over, and hit before, lower ones.
    int sortingOrder = 0;

    /// Screen pixels per canvas pixel.
    float scaleFactor() const;
    /// The canvas's size in canvas pixels (the reference size stretched to the window's shape).
    Vector2 size() const;
    /// A point in screen pixels to canvas pixels.
    Vector2 ScreenToCanvas(Vector2 screenPoint) const;

    void Update() override;
};
