/*
 * Turns a pointer drag into two clamped pixel displacements and moves the widget to match. Start
 * has to record the rest position first, because the drag centre and the knob's placement are both
 * worked out from it. Release and disabling share one reset.
 */
#include "racing/input/Joystick.h"

#include "platform/runtime/Mathf.h"
#include "platform/uikit/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Tarvik {

Vector2 Joystick::value() const {
    if (MovementRange <= 0) return Vector2::zero();
    float range = static_cast<float>(MovementRange);
    return {horizontalValue / range, verticalValue / range};
}

void Joystick::Start() {
    if (auto* knob = GetComponent<RectTransform>()) startPosition_ = knob->anchoredPosition;
}

Vector2 Joystick::RestCentre() const {
    auto* knob = GetComponent<RectTransform>();
    if (!knob) return Vector2::zero();
    // Measured from the rest position, so a window resize mid-drag keeps the centre true.
    return knob->rect().center() - (knob->anchoredPosition - startPosition_);
}

void Joystick::OnDrag(const PointerEventData& data) {
    // A negative range counts as 0, which keeps the clamp bounds in order.
    float range = static_cast<float>(std::max(MovementRange, 0));
    Vector2 centre = RestCentre();
    float dx = std::round(data.position.x - centre.x);
    // Pointer y grows downwards, hence the reversed subtraction. With range 100 and centre (200,
    // 300), a pointer at (260, 150) gives 60 and 150, clamped to 100.
    float dy = std::round(centre.y - data.position.y);
    horizontalValue = axesToUse == AxisOption::OnlyVertical ? 0.0f : Mathf::Clamp(dx, -range, range);
    verticalValue = axesToUse == AxisOption::OnlyHorizontal ? 0.0f : Mathf::Clamp(dy, -range, range);
    MoveKnob({horizontalValue, -verticalValue});
}

void Joystick::OnPointerUp(const PointerEventData&) {
    horizontalValue = verticalValue = 0;
    MoveKnob(Vector2::zero());
}

void Joystick::OnDisable() { OnPointerUp(PointerEventData{}); }

void Joystick::MoveKnob(Vector2 offset) {
    if (auto* knob = GetComponent<RectTransform>()) knob->anchoredPosition = startPosition_ + offset;
}

}  // namespace Tarvik
