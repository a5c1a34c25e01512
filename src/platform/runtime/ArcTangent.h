#pragma once

#include <array>
#include <cmath>
#include <numbers>

/// std::atan2 in double for angles that are rounded to float afterwards. The library call is
/// exact to an ulp and costs a hundred-odd instructions; a short series brackets its answer
/// closely enough that the float after rounding is almost always settled without it.
class ArcTangent {
public:
    /// Radians `lo` <= atan2(y, x) <= `hi`, the library's own answer included, both of its
    /// sign; false (and no bracket) for zeros, infinities, NaNs and ratios too extreme for
    /// the series.
    static bool Bracket(double y, double x, double& lo, double& hi) {
        double ax = std::fabs(x), ay = std::fabs(y);
        bool steep = ay > ax;
        // A zero, an infinity or a NaN leaves t at 0 or NaN; both ends stay finite otherwise.
        double t = steep ? ax / ay : ay / ax;
        if (!(t >= 1e-200 && t <= 1)) return false;
        int k = static_cast<int>(t * 8 + 0.5);
        double c = k / 8.0;
        // atan(t) = atan(c) + atan((t - c) / (1 + t c)), and |t - c| <= 1/16.
        double angle = kCentres[k] + Series((t - c) / (1 + t * c));
        if (steep) angle = std::numbers::pi / 2 - angle;
        if (x < 0) angle = std::numbers::pi - angle;
        if (y < 0) angle = -angle;
        double margin = std::fabs(angle) * kRelativeError;
        lo = angle - margin;
        hi = angle + margin;
        return true;
    }

    /// finish(std::atan2(y, x)) bit for bit, for a `finish` (radians to float) that never
    /// decreases between two arguments of the same sign; the library is asked only when the
    /// bracket's two ends finish differently.
    template <typename Finish>
    static float Through(double y, double x, Finish finish) {
        // Inline, so the bracket's ends stay in registers and the caller saves none for a call.
        double lo, hi;
        if (Bracket(y, x, lo, hi)) {
            float low = finish(lo);
            if (low == finish(hi)) return low;
        }
        return finish(std::atan2(y, x));
    }

private:
    // atan(k / 8), the centres the series is taken about; folded at compile time, so no static
    // initialiser can see them unset.
    static constexpr std::array<double, 9> kCentres = {std::atan(0.0),   std::atan(0.125), std::atan(0.25),
                                                       std::atan(0.375), std::atan(0.5),   std::atan(0.625),
                                                       std::atan(0.75),  std::atan(0.875), std::atan(1.0)};

    // atan(u) for |u| <= 1/16: the series to u^11 leaves out less than 2^-52 / 13.
    static double Series(double u) {
        double s = u * u;
        return u + u * s * (-1.0 / 3 + s * (1.0 / 5 + s * (-1.0 / 7 + s * (1.0 / 9 + s * (-1.0 / 11)))));
    }

    // Far wider than the series' and the library's errors together (a few 2^-53 each; 2^-50.4
    // the worst seen over twenty million pairs), yet a float is rarely split by it.
    static constexpr double kRelativeError = 0x1p-44;
};
