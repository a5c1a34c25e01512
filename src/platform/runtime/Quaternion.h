#pragma once

#include "platform/runtime/Vector3.h"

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
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// The opposite rotation.
    static Quaternion Inverse(Quaternion q);

    /// Euler angles in degrees, each 0..360, such that Euler(eulerAngles()) is this rotation.
    Vector3 eulerAngles() const;
    /// Unit-length copy (identity when all components are zero).
    Quaternion normalized() const;
    /// Makes this unit length.
    void Normalize() { *this = normalized(); }
    /// The rotation as an angle in degrees (0..360) and a unit axis.
    void ToAngleAxis(float& angle, Vector3& axis) const;
};

/// Composition: (a * b) applies b first, then a.
Quaternion operator*(Quaternion a, Quaternion b);
/// The point rotated by q.
Vector3 operator*(Quaternion q, Vector3 v);
/// Same rotation within float error (dot product above 0.999999).
bool operator==(Quaternion a, Quaternion b);
/// Not the same rotation.
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
