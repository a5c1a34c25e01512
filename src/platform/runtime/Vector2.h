#pragma once

#include <cmath>

struct Vector3;

/// A 2D point or direction: joystick deflection, interface positions in canvas units.
struct Vector2 {
    float x = 0, y = 0;

    /// (0, 0).
    static constexpr Vector2 zero() { return {0, 0}; }
    /// (1, 1).
    static constexpr Vector2 one() { return {1, 1}; }
    /// (0, 1).
    static constexpr Vector2 up() { return {0, 1}; }
    /// (0, -1).
    static constexpr Vector2 down() { return {0, -1}; }
    /// (1, 0).
    static constexpr Vector2 right() { return {1, 0}; }
    /// (-1, 0).
    static constexpr Vector2 left() { return {-1, 0}; }

    /// Length.
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Length squared.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    /// Unit-length copy; zero when the length is below 1e-5.
    inline Vector2 normalized() const;
    /// Makes this unit length (zero when the length is below 1e-5).
    void Normalize() { *this = normalized(); }

    /// Component 0 or 1; throws std::out_of_range otherwise.
    float& operator[](int index);
    /// Component 0 or 1; throws std::out_of_range otherwise.
    float operator[](int index) const;

    /// (x, y, 0).
    explicit operator Vector3() const;

    /// Dot product.
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    /// Distance between two points.
    static inline float Distance(Vector2 a, Vector2 b);
    /// a + (b - a) * t with t clamped to 0..1.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t);
    /// a + (b - a) * t, t not clamped.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    /// Moves at most maxDistanceDelta towards target, landing exactly on it.
    static inline Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    /// Unsigned angle in degrees, 0..180 (0 when either is zero).
    static float Angle(Vector2 from, Vector2 to);
    /// Angle in degrees, -180..180, positive counter-clockwise.
    static float SignedAngle(Vector2 from, Vector2 to);
    /// v shortened to at most maxLength.
    static inline Vector2 ClampMagnitude(Vector2 v, float maxLength);
    /// Component-wise product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    /// Component-wise minimum.
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y}; }
    /// Component-wise maximum.
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y}; }

    /// Adds o component-wise.
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    /// Subtracts o component-wise.
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    /// Scales by s.
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    /// Divides by s.
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
};

/// Component-wise sum.
constexpr Vector2 operator+(Vector2 a, Vector2 b) { return a += b; }
/// Component-wise difference.
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return a -= b; }
/// The opposite vector.
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
/// Scaled by s.
constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
/// Scaled by s.
constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
/// Divided by s.
constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }
/// Approximately equal: squared distance below 1e-10.
constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }
/// Not approximately equal.
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

// The small operations live here so that they inline into the callers' loops.

inline Vector2 Vector2::normalized() const {
    float length = magnitude();
    if (length > 1e-5f) return *this / length;
    return zero();
}

inline float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

constexpr Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }

constexpr Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, t < 0 ? 0.0f : 1.0f < t ? 1.0f : t);
}

inline Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 step = target - current;
    float distance = step.magnitude();
    if (distance <= maxDistanceDelta || distance == 0) return target;
    return current + step / distance * maxDistanceDelta;
}

inline Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sqrLength = v.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrLength) * maxLength;
}
