#include "platform/runtime/Vector2.h"

#include "platform/runtime/Vector3.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
constexpr double kRad2Deg = 180.0 / std::numbers::pi;
}  // namespace

float Vector2::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector2 Vector2::normalized() const {
    float length = magnitude();
    if (length > kNormalizeEpsilon) return *this / length;
    return zero();
}

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
    }
    throw std::out_of_range("Vector2 index must be 0 or 1");
}

float Vector2::operator[](int index) const { return const_cast<Vector2*>(this)->operator[](index); }

Vector2::operator Vector3() const { return {x, y, 0}; }

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 step = target - current;
    float distance = step.magnitude();
    if (distance <= maxDistanceDelta || distance == 0) return target;
    return current + step / distance * maxDistanceDelta;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    double cross = double(from.x) * to.y - double(from.y) * to.x;
    double dot = double(from.x) * to.x + double(from.y) * to.y;
    if (cross == 0 && dot == 0) return 0;
    return float(std::abs(std::atan2(cross, dot)) * kRad2Deg);
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    float angle = Angle(from, to);
    return from.x * to.y - from.y * to.x < 0 ? -angle : angle;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sqrLength = v.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrLength) * maxLength;
}

Vector2 Vector2::Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }

Vector2 Vector2::Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
