#pragma once

#include <cmath>

/// Tyre grip against slip: from (0, 0) straight up to (extremumSlip, extremumValue), easing
/// to (asymptoteSlip, asymptoteValue), flat after; values are times `stiffness` and are
/// multiples of the wheel's load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    /// Grip (multiple of the load) at `slip`, with the sign of `slip`.
    float Evaluate(float slip) const;
};

// Inline: two a wheel every step.
inline float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::abs(slip);
    float value;
    if (s <= extremumSlip) {
        value = extremumSlip > 0 ? extremumValue * s / extremumSlip : extremumValue;
    } else if (s < asymptoteSlip) {
        float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        float ease = t * t * (3 - 2 * t);  // level at both ends: no kink in the grip
        value = extremumValue + (asymptoteValue - extremumValue) * ease;
    } else {
        value = asymptoteValue;
    }
    return std::copysign(value * stiffness, slip);
}
