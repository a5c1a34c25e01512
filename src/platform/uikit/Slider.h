#pragma once

#include "platform/runtime/Event.h"
#include "platform/uikit/PointerHandler.h"

/// A horizontal slider: pressing or dragging along its rectangle picks a value between
/// `minValue` (left edge) and `maxValue` (right edge). Needs a RectTransform.
class Slider : public PointerHandler {
public:
    /// Raised with the new value whenever it changes through setValue or a pointer.
    Event<float> onValueChanged;
    float minValue = 0;
    float maxValue = 1;
    /// When true, values are rounded to whole numbers.
    bool wholeNumbers = false;

    /// The current value, within minValue..maxValue.
    float value() const { return Constrain(value_); }
    /// Sets the value (clamped, rounded when wholeNumbers); raises onValueChanged on a change.
    void setValue(float value);
    /// Sets the value without raising onValueChanged.
    void SetValueWithoutNotify(float value) { value_ = Constrain(value); }
    /// The value as a share of the range, 0..1.
    float normalizedValue() const;
    /// Sets the value from a share of the range.
    void setNormalizedValue(float share);

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    float Constrain(float value) const;
    void MoveTo(const PointerEventData& data);

    float value_ = 0;
};
