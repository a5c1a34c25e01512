#pragma once

#include "platform/runtime/Vector2.h"
#include "platform/uikit/PointerHandler.h"

#include <string>

namespace Tarvik {

/// An on-screen drag stick: its knob (this widget) follows the finger up to
/// `MovementRange` canvas pixels from where it rests, and springs back when let go.
/// Horizontal and vertical displacement are whole pixels (vertical: up is positive).
class Joystick : public PointerHandler {
public:
    enum class AxisOption { Both, OnlyHorizontal, OnlyVertical };

    int MovementRange = 100;  ///< canvas pixels
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    float horizontalValue = 0;  ///< runtime: pixels, -MovementRange..MovementRange
    float verticalValue = 0;    ///< runtime: pixels, -MovementRange..MovementRange

    /// Displacement as a share of the range, each -1..1.
    Vector2 value() const;

    void Start() override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    /// Hidden mid-drag: back to rest.
    void OnDisable() override;

private:
    void MoveKnob(Vector2 offset);
    Vector2 RestCentre() const;

    Vector2 startPosition_;  // the knob's anchored position at rest
};

}  // namespace Tarvik
