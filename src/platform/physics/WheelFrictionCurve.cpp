/*
 * Looks grip up by the size of the slip alone and restores the sign last, so both directions grip
 * equally.
 */
#include "platform/physics/WheelFrictionCurve.h"

#include <cmath>

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::abs(slip);
    float value;
    if (s <= extremumSlip) {
        // Zero extremumSlip skips the division; with the defaults, slip 0.2 gives 0.5.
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
