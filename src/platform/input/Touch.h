#pragma once

#include "platform/input/TouchPhase.h"
#include "platform/runtime/Vector2.h"

/// One finger on the screen. Positions are screen pixels, origin top-left, +Y down.
struct Touch {
    /// Stays the same for the whole life of the finger.
    int fingerId = 0;
    Vector2 position;
    /// Movement since the previous frame, in pixels.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};
