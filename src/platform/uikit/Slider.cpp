/*
 * Turns pointer positions into a share of the range and passes them through one constrained
 * setter, which notifies listeners only on a change.
 */
#include "platform/uikit/Slider.h"

#include "platform/runtime/Mathf.h"
#include "platform/uikit/RectTransform.h"

#include <algorithm>
#include <cmath>

float Slider::Constrain(float value) const {
    // The limits may be given in reverse: 10 and 0 still clamp to 0..10.
    float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    if (!std::isfinite(value)) value = low;
    value = Mathf::Clamp(value, low, high);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::setValue(float value) {
    float next = Constrain(value);
    if (next == value_) return;
    // Stored before the event, so listeners that read value() see the new one.
    value_ = next;
    onValueChanged.Raise(value_);
}

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::setNormalizedValue(float share) { setValue(Mathf::Lerp(minValue, maxValue, share)); }

void Slider::OnPointerDown(const PointerEventData& data) { MoveTo(data); }
void Slider::OnDrag(const PointerEventData& data) { MoveTo(data); }

void Slider::MoveTo(const PointerEventData& data) {
    auto* widget = GetComponent<RectTransform>();
    if (!widget) return;
    Rect area = widget->rect();
    if (area.width <= 0) return;
    // On an area from x 100, 200 wide, a pointer at 150 gives 0.25.
    setNormalizedValue((data.position.x - area.x) / area.width);
}
