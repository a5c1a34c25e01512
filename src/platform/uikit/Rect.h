#pragma once

#include "platform/runtime/Vector2.h"

/// An axis-aligned rectangle in canvas pixels: origin top-left, +Y down.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    /// The top-left corner.
    Vector2 min() const { return {x, y}; }
    /// The bottom-right corner.
    Vector2 max() const { return {x + width, y + height}; }
    /// The middle.
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    /// True when `point` lies inside or on the edge.
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
};
