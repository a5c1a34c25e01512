#include "racing/vehicle/BikePose.h"

#include <cmath>
#include <numbers>

namespace Tarvik {

namespace {
constexpr double kRad2Deg = 180.0 / std::numbers::pi;
constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180;
constexpr float kRad2DegF = 180 / std::numbers::pi_v<float>;
// Beyond this sine of the pitch the Euler read-back folds the roll into the heading.
constexpr double kLevel = 0.9999995;
}  // namespace

Quaternion BikePose::WithoutRoll(const Quaternion& pose) {
    float x = pose.x, y = pose.y, z = pose.z, w = pose.w;
    if (std::abs(2 * (double(y) * z - double(w) * x)) >= kLevel) return pose;
    // The roll's cosine and sine, both scaled by the pitch's cosine (and `length`).
    float cosine = 1 - 2 * (x * x + z * z), sine = 2 * (x * y + w * z);
    float length = std::sqrt(cosine * cosine + sine * sine);
    // Half the roll points along the sum of the whole roll and no roll; near half a turn, where
    // that sum vanishes, along the other bisector (the same rotation, given the other sign).
    float halfCos = length + cosine, halfSin = sine;
    if (cosine < 0) halfCos = sine, halfSin = length - cosine;
    float norm = halfCos * halfCos + halfSin * halfSin;
    if (norm == 0) return pose;
    float scale = 1 / std::sqrt(norm);
    halfCos *= scale;
    halfSin *= scale;
    // pose * (the roll undone): the roll turns first, so it comes off on the right.
    return {x * halfCos - y * halfSin, y * halfCos + x * halfSin, z * halfCos - w * halfSin, w * halfCos + z * halfSin};
}

float BikePose::HeadingChange(float fromX, float fromZ, float toX, float toZ) {
    // A heading is atan2(x, z): the sine and cosine of the difference need no angle of either.
    float sine = toX * fromZ - toZ * fromX, cosine = toX * fromX + toZ * fromZ;
    // Within a quarter turn, as nearly every step is, one atan of the float ratio does.
    if (cosine > std::abs(sine)) return std::atan(sine / cosine) * kRad2DegF;
    return float(std::atan2(sine, cosine) * kRad2Deg);
}

Vector3 BikePose::TurnAboutUp(const Vector3& v, float degrees) {
    float radians = degrees * kDeg2Rad, c = std::cos(radians), s = std::sin(radians);
    return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

}  // namespace Tarvik
