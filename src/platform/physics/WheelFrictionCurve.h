#pragma once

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
