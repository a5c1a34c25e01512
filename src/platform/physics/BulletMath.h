#pragma once

#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

#include <LinearMath/btTransform.h>

// Bullet's maths is plain algebra: its cross products and quaternions make no claim about
// handedness, and neither do ours. So our left-handed coordinates cross the boundary
// unchanged, and a rotation that turns +Z towards +X here does the same inside Bullet.
// Only triangle winding could tell the frames apart, and Bullet's triangle tests are
// two-sided. Mirroring Z would cost a conversion on every call for no change in behaviour.

/// Our vector as Bullet's (metres).
inline btVector3 ToBullet(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
/// Bullet's vector as ours (metres).
inline Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
/// Our rotation as Bullet's.
inline btQuaternion ToBullet(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
/// Bullet's rotation as ours.
inline Quaternion FromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
/// A pose (position in metres, rotation) as a Bullet transform.
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}

/// Bit-for-bit the same pose (our == is approximate, and would miss a tiny move or turn).
inline bool SamePose(const Vector3& p1, const Quaternion& q1, const Vector3& p2, const Quaternion& q2) {
    return p1.x == p2.x && p1.y == p2.y && p1.z == p2.z && q1.x == q2.x && q1.y == q2.y && q1.z == q2.z &&
           q1.w == q2.w;
}
