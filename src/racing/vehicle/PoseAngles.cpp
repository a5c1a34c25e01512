#include "racing/vehicle/PoseAngles.h"

#include "platform/runtime/ArcTangent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tarvik {

namespace {
// Euler's own constant and steps, in its order, so each rounding falls where it does.
constexpr double kDeg2Rad = std::numbers::pi / 180.0;
constexpr double kRad2Deg = 180.0 / std::numbers::pi;

struct SinCos {
    float s, c;
};

SinCos HalfAngle(float degrees) {
    if (degrees == 0) return {degrees, 1};
    double reduced = std::fabs(degrees) < 720 ? double(degrees) : std::fmod(double(degrees), 720.0);
    float radians = float(reduced * (kDeg2Rad / 2));
    return {std::sin(radians), std::cos(radians)};
}
// The read-back's wrap into 0..360, step for step.
float WrapDegrees(double degrees) {
    double wrapped = std::fabs(degrees) < 360 ? (degrees < 0 ? degrees + 360 : degrees + 0.0)
                                              : degrees - std::floor(degrees / 360.0) * 360.0;
    float result = float(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

float WrapRadians(double radians) { return WrapDegrees(radians * kRad2Deg); }
}  // namespace

void PoseAngles::PitchAndHeading(const Quaternion& pose, float& pitch, float& heading) {
    double x = pose.x, y = pose.y, z = pose.z, w = pose.w;
    double sinPitch = std::clamp(-(2 * (y * z - w * x)), -1.0, 1.0);
    pitch = WrapRadians(std::asin(sinPitch));
    if (std::abs(sinPitch) < 0.9999995) {
        heading = ArcTangent::Through(2 * (x * z + w * y), 1 - 2 * (x * x + y * y), WrapRadians);
        return;
    }
    // Straight up or down: heading and roll turn about one axis, all of it read as heading.
    heading = ArcTangent::Through(-(2 * (x * z - w * y)), 1 - 2 * (y * y + z * z), WrapRadians);
}

Vector3 PoseAngles::TurnAboutUp(float degrees, const Vector3& v) {
    SinCos half = HalfAngle(degrees);
    // The unit axis times the sine, as the general turn takes it: 0 * s keeps the sine's sign.
    float ux = 0.0f * half.s, uy = half.s, uz = 0.0f * half.s;
    float tx = 2 * (uy * v.z - uz * v.y), ty = 2 * (uz * v.x - ux * v.z), tz = 2 * (ux * v.y - uy * v.x);
    return {v.x + half.c * tx + (uy * tz - uz * ty), v.y + half.c * ty + (uz * tx - ux * tz),
            v.z + half.c * tz + (ux * ty - uy * tx)};
}

Quaternion PoseAngles::Level(float pitch, float heading) {
    SinCos p = HalfAngle(pitch), h = HalfAngle(heading);
    Quaternion yawPitch{h.c * p.s, h.s * p.c, -h.s * p.s, h.c * p.c};
    // A roll of +0: its sine and cosine as Euler takes them, terms kept for their signs of zero.
    const float rs = 0.0f, rc = 1.0f;
    return {yawPitch.x * rc + yawPitch.y * rs, yawPitch.y * rc - yawPitch.x * rs, yawPitch.w * rs + yawPitch.z * rc,
            yawPitch.w * rc - yawPitch.z * rs};
}

}  // namespace Tarvik
