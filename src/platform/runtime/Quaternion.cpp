#include "platform/runtime/Quaternion.h"

#include "platform/runtime/ArcTangent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kDeg2Rad = std::numbers::pi / 180.0;
constexpr double kRad2Deg = 180.0 / std::numbers::pi;

struct SinCos {
    float s, c;
};

// Sine and cosine of half an angle in degrees. Float trigonometry is twice as fast as
// double and within float rounding of it, once the angle is brought within one turn of
// the half angle (720 degrees: that keeps the sign, which 360 would flip).
SinCos HalfAngle(float degrees) {
    if (degrees == 0) return {degrees, 1};  // the commonest case, exact (and keeps -0)
    double reduced = std::fabs(degrees) < 720 ? double(degrees) : std::fmod(double(degrees), 720.0);
    float radians = float(reduced * (kDeg2Rad / 2));
    return {std::sin(radians), std::cos(radians)};
}

// Wraps degrees into 0..360, never returning 360 itself from a tiny negative value.
float WrapDegrees(double degrees) {
    // Angles from asin and atan2 are within half a turn: one add wraps them as the floor
    // would (+ 0.0 turns -0 into 0, as the floor's subtraction does).
    double wrapped = std::fabs(degrees) < 360 ? (degrees < 0 ? degrees + 360 : degrees + 0.0)
                                              : degrees - std::floor(degrees / 360.0) * 360.0;
    float result = float(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    SinCos p = HalfAngle(x), h = HalfAngle(y), r = HalfAngle(z);
    // yaw * pitch * roll with the zero terms of the three single-axis turns left out.
    Quaternion yawPitch{h.c * p.s, h.s * p.c, -h.s * p.s, h.c * p.c};
    return {yawPitch.x * r.c + yawPitch.y * r.s, yawPitch.y * r.c - yawPitch.x * r.s,
            yawPitch.w * r.s + yawPitch.z * r.c, yawPitch.w * r.c - yawPitch.z * r.s};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    // A unit axis (up, right, a turned unit vector often) divides by exactly 1, and a double
    // product of two floats rounds to the float product: the same numbers in float.
    if (axis.sqrMagnitude() == 1.0f) {
        SinCos half = HalfAngle(angle);
        return {axis.x * half.s, axis.y * half.s, axis.z * half.s, half.c};
    }
    double length = axis.magnitude();
    if (length < 1e-6) return identity();
    SinCos half = HalfAngle(angle);
    double s = half.s / length;
    return {float(axis.x * s), float(axis.y * s), float(axis.z * s), half.c};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    // Looking straight along up leaves no sideways direction: take the shortest turn instead.
    if (r == Vector3::zero()) return FromToRotation(Vector3::forward(), f);
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    float cosine = Vector3::Dot(a, b);
    if (cosine < -0.999999f) {
        // Opposite directions: half a turn about any axis square to them.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180, axis);
    }
    Vector3 axis = Vector3::Cross(a, b);
    return Quaternion{axis.x, axis.y, axis.z, 1 + cosine}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    double cosine = Dot(a, b);
    if (cosine < 0) {  // the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    double wa = 1 - t, wb = t;
    if (cosine < 0.9995) {
        double theta = std::acos(std::min(cosine, 1.0));
        double sine = std::sin(theta);
        wa = std::sin((1 - t) * theta) / sine;
        wb = std::sin(t * theta) / sine;
    }
    return Quaternion{float(wa * a.x + wb * b.x), float(wa * a.y + wb * b.y),
                      float(wa * a.z + wb * b.z), float(wa * a.w + wb * b.w)}
        .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    float s = 1 - t, u = t * sign;
    return Quaternion{s * a.x + u * b.x, s * a.y + u * b.y, s * a.z + u * b.z, s * a.w + u * b.w}
        .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0 || maxDegreesDelta >= angle) return to;
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // From the rotation between them: atan2 stays exact for tiny angles, where acos of the
    // dot product cannot tell them from zero.
    Quaternion d = Inverse(a.normalized()) * b.normalized();
    double vector = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    return float(2 * std::atan2(vector, std::abs(double(d.w))) * kRad2Deg);
}

namespace {
// The matrix entries the Euler read-back needs, in double as it reads them.
struct EulerRows {
    double qx, qy, qz, qw, sinPitch;
    bool level;  // away from straight up or down: yaw and roll are apart
};

EulerRows ReadRows(const Quaternion& q) {
    EulerRows r{q.x, q.y, q.z, q.w, 0, false};
    double m12 = 2 * (r.qy * r.qz - r.qw * r.qx);
    r.sinPitch = std::clamp(-m12, -1.0, 1.0);
    r.level = std::abs(r.sinPitch) < 0.9999995;
    return r;
}

float WrapRadians(double radians) { return WrapDegrees(radians * kRad2Deg); }

float YawDegrees(const EulerRows& r) {
    if (r.level) {
        double m02 = 2 * (r.qx * r.qz + r.qw * r.qy), m22 = 1 - 2 * (r.qx * r.qx + r.qy * r.qy);
        return ArcTangent::Through(m02, m22, WrapRadians);
    }
    // Straight up or down: yaw and roll turn about the same axis, put it all in yaw.
    double m00 = 1 - 2 * (r.qy * r.qy + r.qz * r.qz), m20 = 2 * (r.qx * r.qz - r.qw * r.qy);
    return ArcTangent::Through(-m20, m00, WrapRadians);
}

float RollDegrees(const EulerRows& r) {
    if (!r.level) return WrapRadians(0);
    double m10 = 2 * (r.qx * r.qy + r.qw * r.qz), m11 = 1 - 2 * (r.qx * r.qx + r.qz * r.qz);
    return ArcTangent::Through(m10, m11, WrapRadians);
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    // Rows of the rotation matrix Ry * Rx * Rz, read back in that order.
    EulerRows rows = ReadRows(*this);
    double pitch = std::asin(rows.sinPitch);
    return {WrapRadians(pitch), YawDegrees(rows), RollDegrees(rows)};
}

float Quaternion::eulerAngleX() const { return WrapRadians(std::asin(ReadRows(*this).sinPitch)); }

float Quaternion::eulerAngleY() const { return YawDegrees(ReadRows(*this)); }

float Quaternion::eulerAngleZ() const { return RollDegrees(ReadRows(*this)); }

void Quaternion::eulerAnglesXY(float& x, float& y) const {
    EulerRows rows = ReadRows(*this);
    x = WrapRadians(std::asin(rows.sinPitch));
    y = YawDegrees(rows);
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = normalized();
    double sine = std::sqrt(std::max(0.0, 1.0 - double(q.w) * q.w));
    angle = float(2 * std::acos(std::clamp(double(q.w), -1.0, 1.0)) * kRad2Deg);
    axis = sine < 1e-6 ? Vector3::right() : Vector3{float(q.x / sine), float(q.y / sine), float(q.z / sine)};
}
