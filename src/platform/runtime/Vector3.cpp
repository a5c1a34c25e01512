/*
 * Implements the Vector3 members that are not inline: checked component access, the conversion to
 * Vector2 and the two angle functions, where SignedAngle takes its size from Angle and only adds a
 * sign.
 */
#include "platform/runtime/Vector3.h"

#include "platform/runtime/ArcTangent.h"
#include "platform/runtime/Vector2.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {
constexpr double kRad2Deg = 180.0 / std::numbers::pi;
}  // namespace

float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
    }
    throw std::out_of_range("Vector3 index must be 0, 1 or 2");
}

float Vector3::operator[](int index) const { return const_cast<Vector3*>(this)->operator[](index); }

Vector3::operator Vector2() const { return {x, y}; }

float Vector3::Angle(Vector3 from, Vector3 to) {
    // atan2 of cross and dot in doubles keeps small and near-opposite angles exact.
    double ax = from.x, ay = from.y, az = from.z, bx = to.x, by = to.y, bz = to.z;
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    double sine = std::sqrt(cx * cx + cy * cy + cz * cz), cosine = ax * bx + ay * by + az * bz;
    // Both are zero only when a vector is zero and so has no direction; the angle is then 0 by
    // definition.
    if (sine == 0 && cosine == 0) return 0;
    return ArcTangent::Through(sine, cosine, [](double radians) { return float(radians * kRad2Deg); });
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    // Forward to right about up has the cross product (0, 1, 0) and dot 1, giving +90; swapped,
    // the dot is -1, giving -90.
    return Dot(axis, Cross(from, to)) < 0 ? -angle : angle;
}
