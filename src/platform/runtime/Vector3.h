#pragma once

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
    float magnitude() const;
    /// Length squared (cheaper: no square root).
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit-length copy; zero when the length is below 1e-5.
    Vector3 normalized() const;
    /// Makes this unit length (zero when the length is below 1e-5).
    void Normalize() { *this = normalized(); }

    /// Component 0, 1 or 2; throws std::out_of_range otherwise.
    float& operator[](int index);
    /// Component 0, 1 or 2; throws std::out_of_range otherwise.
    float operator[](int index) const;

    /// The x and y components.
    explicit operator Vector2() const;

    /// Dot product.
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// Cross product; Cross(right, up) == forward.
    static Vector3 Cross(Vector3 a, Vector3 b);
    /// Distance between two points.
    static float Distance(Vector3 a, Vector3 b);
    /// a + (b - a) * t with t clamped to 0..1.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    /// a + (b - a) * t, t not clamped.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    /// Moves at most maxDistanceDelta towards target, landing exactly on it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    /// Unsigned angle between two directions in degrees, 0..180 (0 when either is zero).
    static float Angle(Vector3 from, Vector3 to);
    /// Angle in degrees, -180..180, signed as a rotation about axis: SignedAngle(forward, right, up) == 90.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    /// v projected on the line of onNormal (zero when onNormal is zero).
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    /// v with its component along planeNormal removed.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    /// v shortened to at most maxLength.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    /// Component-wise product.
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// Component-wise minimum.
    static Vector3 Min(Vector3 a, Vector3 b);
    /// Component-wise maximum.
    static Vector3 Max(Vector3 a, Vector3 b);
    /// inDirection mirrored off the plane with normal inNormal (unit length).
    static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);

    /// Adds o component-wise.
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    /// Subtracts o component-wise.
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    /// Scales by s.
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    /// Divides by s.
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

/// Component-wise sum.
inline Vector3 operator+(Vector3 a, Vector3 b) { return a += b; }
/// Component-wise difference.
inline Vector3 operator-(Vector3 a, Vector3 b) { return a -= b; }
/// The opposite vector.
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
/// Scaled by s.
inline Vector3 operator*(Vector3 a, float s) { return a *= s; }
/// Scaled by s.
inline Vector3 operator*(float s, Vector3 a) { return a *= s; }
/// Divided by s.
inline Vector3 operator/(Vector3 a, float s) { return a /= s; }
/// Approximately equal: squared distance below 1e-10.
inline bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }
/// Not approximately equal.
inline bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
