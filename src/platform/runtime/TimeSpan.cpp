#include "platform/runtime/TimeSpan.h"

#include <cmath>

TimeSpan TimeSpan::FromSeconds(double seconds) {
    double micros = std::round(seconds * 1e6);
    // Saturate rather than overflow: about 292,000 years either way.
    constexpr double limit = 9.2e18;
    if (std::isnan(micros)) micros = 0;
    if (micros > limit) micros = limit;
    if (micros < -limit) micros = -limit;
    return FromMicroseconds(std::int64_t(micros));
}
