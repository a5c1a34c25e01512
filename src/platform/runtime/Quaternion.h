#pragma once

#include "platform/runtime/Vector3.h"

#include <cmath>
#include <type_traits>

/// A rotation. Euler angles are degrees applied Z (roll), then X (pitch), then Y (yaw);
/// positive yaw turns right seen from above.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    /// No rotation.
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    /// Rotation by Euler angles in degrees: z about forward, then x about right, then y about up.
    static Quaternion Euler(float x, float y, float z);
    /// Euler(angles.x, angles.y, angles.z).
    static Quaternion Euler(Vector3 angles) { return Euler(angles.x, angles.y, angles.z); }
    /// Rotation of angle degrees about axis (any length; identity when axis is zero).
    static Quaternion AngleAxis(float angle, Vector3 axis);
    /// Rotation whose +Z points along forward and whose +Y leans towards up; identity when
    /// forward is zero.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    /// The rotation whose matrix has the unit columns `r`, `u`, `f` (Shepperd's method: the
    /// largest pivot); inline, so a caller with a known column gets its sums folded.
    static inline Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f);
    /// Shortest rotation taking direction from to direction to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    /// Spherical interpolation, t clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    /// Spherical interpolation, t not clamped.
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Normalised linear interpolation (the short way), t clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    /// Turns from towards to by at most maxDegreesDelta degrees, landing exactly on to.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    /// Angle between two rotations in degrees, 0..180.
    static float Angle(Quaternion a, Quaternion b);
    /// Four-component dot product.
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// The opposite rotation.
    static constexpr Quaternion Inverse(Quaternion q);

    /// Euler angles in degrees, each 0..360, such that Euler(eulerAngles()) is this rotation.
    Vector3 eulerAngles() const;
    /// eulerAngles().x alone (pitch, degrees 0..360), bit for bit, with no atan2.
    float eulerAngleX() const;
    /// eulerAngles().y alone (heading, degrees 0..360), bit for bit, with one atan2.
    float eulerAngleY() const;
    /// eulerAngles().z alone (roll, degrees 0..360), bit for bit, with one atan2.
    float eulerAngleZ() const;
    /// eulerAngles().x and .y together, bit for bit, the matrix terms they share read once.
    void eulerAnglesXY(float& x, float& y) const;
    /// Unit-length copy (identity when all components are zero).
    inline Quaternion normalized() const;
    /// Makes this unit length.
    void Normalize() { *this = normalized(); }
    /// The rotation as an angle in degrees (0..360) and a unit axis.
    void ToAngleAxis(float& angle, Vector3& axis) const;
};

/// Composition: (a * b) applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    if (!std::is_constant_evaluated()) {
        // The four sums side by side, each term taken and added in the order below: a term
        // negated and added is that term subtracted, bit for bit.
        using Lanes = float __attribute__((vector_size(16)));
        const Lanes p = {a.x, a.y, a.z, a.w}, q = {b.x, b.y, b.z, b.w}, sign = {1, 1, 1, -1};
        const Lanes terms = p[3] * q + sign * (__builtin_shufflevector(p, p, 0, 1, 2, 0) * __builtin_shufflevector(q, q, 3, 3, 3, 0));
        const Lanes more = terms + sign * (__builtin_shufflevector(p, p, 1, 2, 0, 1) * __builtin_shufflevector(q, q, 2, 0, 1, 1));
        const Lanes r = more - __builtin_shufflevector(p, p, 2, 0, 1, 2) * __builtin_shufflevector(q, q, 1, 2, 0, 2);
        return {r[0], r[1], r[2], r[3]};
    }
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// The point rotated by q.
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(u x v) + 2u x (u x v), u the vector part.
    if (!std::is_constant_evaluated()) {
        // The same sums three lanes at a time, as Vector3's cross product and sums round them.
        using Lanes = float __attribute__((vector_size(16)));
        auto cross = [](Lanes a, Lanes b) {
            return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
                   __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
        };
        const Lanes u = {q.x, q.y, q.z, 0}, w = {v.x, v.y, v.z, 0};
        const Lanes t = 2 * cross(u, w);
        const Lanes r = w + q.w * t + cross(u, t);
        return {r[0], r[1], r[2]};
    }
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = 2 * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

/// Same rotation within float error (dot product above 0.999999).
inline bool operator==(Quaternion a, Quaternion b) {
    // q and -q are the same rotation.
    return std::abs(Quaternion::Dot(a, b)) > 0.999999f;
}
/// Not the same rotation.
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

// The small operations live here so that they inline into the frame's hot loops.

constexpr Quaternion Quaternion::Inverse(Quaternion q) {
    float norm = Dot(q, q);
    if (norm < 1e-12f) return identity();
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

inline Quaternion Quaternion::normalized() const {
    float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-12f) return identity();
    return {x / length, y / length, z / length, w / length};
}

inline Quaternion Quaternion::FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    float trace = r.x + u.y + f.z;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, s / 4};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1 + r.x - u.y - f.z) * 2;
        q = {s / 4, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1 + u.y - r.x - f.z) * 2;
        q = {(u.x + r.y) / s, s / 4, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1 + f.z - r.x - u.y) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, s / 4, (r.y - u.x) / s};
    }
    return q.normalized();
}
