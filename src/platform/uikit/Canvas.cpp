/*
 * Derives the scale between screen and canvas pixels from the window size on each call, and lets a
 * canvas's update start the frame's pointer events.
 */
#include "platform/uikit/Canvas.h"

#include "platform/input/Screen.h"
#include "platform/runtime/Mathf.h"
#include "platform/uikit/EventSystem.h"

#include <cmath>

float Canvas::scaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Blending in log space keeps a window twice as wide and half as tall at scale 1.
    float byWidth = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    float byHeight = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    // A 2560x720 window on the 1280x720 reference gives logs 1 and 0; the default blend is 0.5, a
    // scale of about 1.41.
    return std::exp2(Mathf::Lerp(byWidth, byHeight, matchWidthOrHeight));
}

Vector2 Canvas::size() const {
    float scale = scaleFactor();
    return {static_cast<float>(Screen::width()) / scale, static_cast<float>(Screen::height()) / scale};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPoint) const { return screenPoint / scaleFactor(); }

void Canvas::Update() { EventSystem::Process(); }
