#include "racing/ai/QuickAngle.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace Tarvik {

namespace {

constexpr double kRad2Deg = 180.0 / std::numbers::pi;
constexpr double kPi = std::numbers::pi;
constexpr double kTanEighth = 0.41421356237309503;       // tan(pi / 8)
constexpr double kTanSixteenth = 0.19891236737965800;    // tan(pi / 16)
constexpr double kTanThreeSixteenths = 0.66817863791929891;  // tan(3 pi / 16)

// atan(u) for |u| <= tan(pi / 16) by its series: the first term left out is below 5e-16 of
// the sum, and the alternating terms keep the error below it.
constexpr int kTerms = 10;
constexpr auto kInverseOdds = [] {
    std::array<double, kTerms> odds{};
    for (int k = 0; k < kTerms; ++k) odds[size_t(k)] = 1.0 / (2 * k + 1);
    return odds;
}();

double SmallArctangent(double u) {
    const double u2 = u * u;
    double sum = kInverseOdds[kTerms - 1];
    for (int k = kTerms - 2; k >= 0; --k) sum = kInverseOdds[size_t(k)] - u2 * sum;
    return u * sum;
}

// atan(t) for 0 <= t <= 1, about the nearest of tan 0, tan(pi / 8) and tan(pi / 4). The
// rounded tan(pi / 8) moves its arctangent by some 1e-17, far below what matters here.
double Arctangent(double t) {
    if (t <= kTanSixteenth) return SmallArctangent(t);
    if (t <= kTanThreeSixteenths) return kPi / 8 + SmallArctangent((t - kTanEighth) / (1 + t * kTanEighth));
    return kPi / 4 + SmallArctangent((t - 1) / (t + 1));
}

// atan2(sine, cosine) for a finite sine > 0 and a finite cosine, within a few parts in 1e16.
double Arctangent2(double sine, double cosine) {
    if (cosine >= sine) return Arctangent(sine / cosine);
    if (cosine >= 0) return kPi / 2 - Arctangent(cosine / sine);
    if (-cosine < sine) return kPi / 2 + Arctangent(-cosine / sine);
    return kPi - Arctangent(sine / -cosine);
}

// Whether `estimate` lies so far inside the span of doubles that round to `rounded` (a positive
// normal float) that the library's value, however close to it, rounds there too.
bool PlainlyRoundsTo(double estimate, float rounded) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(rounded);
    const double below = std::bit_cast<float>(bits - 1), above = std::bit_cast<float>(bits + 1), at = rounded;
    const double slack = 1e-12 * estimate;
    return estimate - (below + at) / 2 > slack && (at + above) / 2 - estimate > slack;
}

}  // namespace

float QuickAngle::Between(const Vector3& from, const Vector3& to) {
    // The cross and dot exactly as Vector3::Angle takes them.
    double ax = from.x, ay = from.y, az = from.z, bx = to.x, by = to.y, bz = to.z;
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    double sine = std::sqrt(cx * cx + cy * cy + cz * cz), cosine = ax * bx + ay * by + az * bz;
    if (std::isfinite(sine) && std::isfinite(cosine) && sine > 0) {
        const double estimate = Arctangent2(sine, cosine) * kRad2Deg;
        const float rounded = float(estimate);
        if (rounded >= std::numeric_limits<float>::min() && PlainlyRoundsTo(estimate, rounded)) return rounded;
    }
    return Vector3::Angle(from, to);
}

}  // namespace Tarvik
