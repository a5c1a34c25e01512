#include "racing/vehicle/PoseAngles.h"

#include <cmath>
#include <numbers>

namespace Tarvik {

namespace {
// Euler's own constant and steps, in its order, so each rounding falls where it does.
constexpr double kDeg2Rad = std::numbers::pi / 180.0;

struct SinCos {
    float s, c;
};

SinCos HalfAngle(float degrees) {
    if (degrees == 0) return {degrees, 1};
    double reduced = std::fabs(degrees) < 720 ? double(degrees) : std::fmod(double(degrees), 720.0);
    float radians = float(reduced * (kDeg2Rad / 2));
    return {std::sin(radians), std::cos(radians)};
}
}  // namespace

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
