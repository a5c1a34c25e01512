#include "platform/runtime/ArcTangent.h"

#include <array>
#include <numbers>

namespace {
// atan(k / 8), the centres the series is taken about; folded at compile time, so no static
// initialiser can see them unset.
constexpr std::array<double, 9> kCentres = {std::atan(0.0),   std::atan(0.125), std::atan(0.25),
                                            std::atan(0.375), std::atan(0.5),   std::atan(0.625),
                                            std::atan(0.75),  std::atan(0.875), std::atan(1.0)};

// atan(u) for |u| <= 1/16: the series to u^11 leaves out less than 2^-52 / 13.
double Series(double u) {
    double s = u * u;
    return u + u * s * (-1.0 / 3 + s * (1.0 / 5 + s * (-1.0 / 7 + s * (1.0 / 9 + s * (-1.0 / 11)))));
}

// Far wider than the series' and the library's errors together (a few 2^-53 each; 2^-50.4
// the worst seen over twenty million pairs), yet a float is rarely split by it.
constexpr double kRelativeError = 0x1p-44;
}  // namespace

bool ArcTangent::Bracket(double y, double x, double& lo, double& hi) {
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
