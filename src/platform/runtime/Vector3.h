#pragma once

#include <cmath>

struct Vector2;

/// A point or direction in metres. Left-handed, Y up, +Z forward, +X right.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    /// (0, 0, 0).
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    /// (1, 1, 1).
    static constexpr Vector3 one() { return {1, 1, 1}; }
    /// (0, 1, 0).
    static constexpr Vector3 up() { return {0, 1, 0}; }
    /// (0, -1, 0).
    static constexpr Vector3 down() { return {0, -1, 0}; }
    /// (0, 0, 1).
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    /// (0, 0, -1).
    static constexpr Vector3 back() { return {0, 0, -1}; }
    /// (1, 0, 0).
    static constexpr Vector3 right() { return {1, 0, 0}; }
    /// (-1, 0, 0).
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    /// Length.
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Length squared (cheaper: no square root).
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit-length copy; zero when the length is below 1e-5.
    inline Vector3 normalized() const;
    /// Makes this unit length (zero when the length is below 1e-5).
    void Normalize() { *this = normalized(); }

    /// Component 0, 1 or 2; throws std::out_of_range otherwise.
    float& operator[](int index);
    /// Component 0, 1 or 2; throws std::out_of_range otherwise.
    float operator[](int index) const;

    /// The x and y components.
    explicit operator Vector2() const;

    /// Dot product.
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// Cross product; Cross(right, up) == forward.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    /// Distance between two points.
    static inline float Distance(Vector3 a, Vector3 b);
    /// a + (b - a) * t with t clamped to 0..1.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t);
    /// a + (b - a) * t, t not clamped.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    /// Moves at most maxDistanceDelta towards target, landing exactly on it.
    static inline Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    /// Unsigned angle between two directions in degrees, 0..180 (0 when either is zero).
    static float Angle(Vector3 from, Vector3 to);
    /// Angle in degrees, -180..180, signed as a rotation about axis: SignedAngle(forward, right, up) == 90.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    /// v projected on the line of onNormal (zero when onNormal is zero).
    static constexpr Vector3 Project(Vector3 v, Vector3 onNormal);
    /// v with its component along planeNormal removed.
    static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    /// v shortened to at most maxLength.
    static inline Vector3 ClampMagnitude(Vector3 v, float maxLength);
    /// Component-wise product.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// Component-wise minimum.
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z};
    }
    /// Component-wise maximum.
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y, a.z < b.z ? b.z : a.z};
    }
    /// inDirection mirrored off the plane with normal inNormal (unit length).
    static constexpr Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);

    /// Adds o component-wise.
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    /// Subtracts o component-wise.
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    /// Scales by s.
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    /// Divides by s.
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

/// Component-wise sum.
constexpr Vector3 operator+(Vector3 a, Vector3 b) { return a += b; }
/// Component-wise difference.
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return a -= b; }
/// The opposite vector.
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
/// Scaled by s.
constexpr Vector3 operator*(Vector3 a, float s) { return a *= s; }
/// Scaled by s.
constexpr Vector3 operator*(float s, Vector3 a) { return a *= s; }
/// Divided by s.
constexpr Vector3 operator/(Vector3 a, float s) { return a /= s; }
/// Approximately equal: squared distance below 1e-10.
constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
/// Not approximately equal.
constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

// The small operations live here so that they inline into the frame's hot loops.

inline Vector3 Vector3::normalized() const {
    float length = magnitude();
    if (length > 1e-5f) return *this / length;
    return zero();
}

inline float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

constexpr Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

constexpr Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, t < 0 ? 0.0f : 1.0f < t ? 1.0f : t);
}

inline Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 step = target - current;
    float distance = step.magnitude();
    if (distance <= maxDistanceDelta || distance == 0) return target;
    return current + step / distance * maxDistanceDelta;
}

constexpr Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < 1e-12f) return zero();
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

constexpr Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

inline Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sqrLength = v.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrLength) * maxLength;
}

constexpr Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
    return inDirection - 2 * Dot(inNormal, inDirection) * inNormal;
}
