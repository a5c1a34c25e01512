#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Vector2.h"
#include "platform/uikit/Rect.h"

/// Where a widget sits on its canvas, relative to the parent widget's rectangle (or the
/// canvas). Units are reference-canvas pixels, origin top-left, +Y down. The anchors are
/// fractions of the parent's rectangle; `anchoredPosition` places the pivot from the
/// anchors' reference point; `sizeDelta` is the size beyond the anchors' span.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    /// When false, pointers pass through this widget to what lies below.
    bool raycastTarget = true;

    /// The rectangle on the canvas, in canvas pixels.
    Rect rect() const;
    /// The parent's rectangle: the parent widget's, or the canvas's (0,0 to its size).
    Rect parentRect() const;
    /// Places the widget at `x`,`y` (its top-left corner, from the parent's top-left) with
    /// a fixed size.
    void SetRect(float x, float y, float width, float height);
    /// Makes the widget fill its parent.
    void Stretch();
};
