#pragma once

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
    float magnitude() const;
    /// Length squared.
    float sqrMagnitude() const { return x * x + y * y; }
    /// Unit-length copy; zero when the length is below 1e-5.
    Vector2 normalized() const;
    /// Makes this unit length (zero when the length is below 1e-5).
    void Normalize() { *this = normalized(); }

    /// Component 0 or 1; throws std::out_of_range otherwise.
    float& operator[](int index);
    /// Component 0 or 1; throws std::out_of_range otherwise.
    float operator[](int index) const;

    /// (x, y, 0).
    explicit operator Vector3() const;

    /// Dot product.
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    /// Distance between two points.
    static float Distance(Vector2 a, Vector2 b);
    /// a + (b - a) * t with t clamped to 0..1.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    /// a + (b - a) * t, t not clamped.
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    /// Moves at most maxDistanceDelta towards target, landing exactly on it.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    /// Unsigned angle in degrees, 0..180 (0 when either is zero).
    static float Angle(Vector2 from, Vector2 to);
    /// Angle in degrees, -180..180, positive counter-clockwise.
    static float SignedAngle(Vector2 from, Vector2 to);
    /// v shortened to at most maxLength.
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    /// Component-wise product.
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    /// Component-wise minimum.
    static Vector2 Min(Vector2 a, Vector2 b);
    /// Component-wise maximum.
    static Vector2 Max(Vector2 a, Vector2 b);

    /// Adds o component-wise.
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    /// Subtracts o component-wise.
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    /// Scales by s.
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    /// Divides by s.
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
};

/// Component-wise sum.
inline Vector2 operator+(Vector2 a, Vector2 b) { return a += b; }
/// Component-wise difference.
inline Vector2 operator-(Vector2 a, Vector2 b) { return a -= b; }
/// The opposite vector.
inline Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
/// Scaled by s.
inline Vector2 operator*(Vector2 a, float s) { return a *= s; }
/// Scaled by s.
inline Vector2 operator*(float s, Vector2 a) { return a *= s; }
/// Divided by s.
inline Vector2 operator/(Vector2 a, float s) { return a /= s; }
/// Approximately equal: squared distance below 1e-10.
inline bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }
/// Not approximately equal.
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
