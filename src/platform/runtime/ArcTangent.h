#pragma once

#include <cmath>

/// std::atan2 in double for angles that are rounded to float afterwards. The library call is
/// exact to an ulp and costs a hundred-odd instructions; a short series brackets its answer
/// closely enough that the float after rounding is almost always settled without it.
class ArcTangent {
public:
    /// Radians `lo` <= atan2(y, x) <= `hi`, the library's own answer included, both of its
    /// sign; false (and no bracket) for zeros, infinities, NaNs and ratios too extreme for
    /// the series.
    static bool Bracket(double y, double x, double& lo, double& hi);

    /// finish(std::atan2(y, x)) bit for bit, for a `finish` (radians to float) that never
    /// decreases between two arguments of the same sign; the library is asked only when the
    /// bracket's two ends finish differently.
    template <typename Finish>
    static float Through(double y, double x, Finish finish) {
        double lo, hi;
        if (Bracket(y, x, lo, hi)) {
            float low = finish(lo);
            if (low == finish(hi)) return low;
        }
        return finish(std::atan2(y, x));
    }
};
