#pragma once

#include "platform/runtime/Vector2.h"

class Canvas;

/// One pointer event: which pointer, and where on the widget's canvas (canvas pixels,
/// origin top-left, +Y down).
struct PointerEventData {
    /// The mouse is kMousePointer; a finger has its touch id.
    int pointerId = kMousePointer;
    Vector2 position;
    /// Movement since the previous event of this pointer.
    Vector2 delta;
    /// Where the press began.
    Vector2 pressPosition;
    /// The canvas the widget is on.
    const Canvas* canvas = nullptr;

    static constexpr int kMousePointer = -1;
};
