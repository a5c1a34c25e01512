#pragma once

#include "platform/runtime/Quaternion.h"

namespace Tarvik {

/// Turns a bike works out each step, to the bit as the general formulas give them, with the
/// terms it never needs left out.
class PoseAngles {
public:
    /// (Quaternion{-x, -y, -z, w} of `pose` * v).y: for a unit pose, the up part of world vector
    /// `v` in the body's axes (of an angular velocity, the yaw rate in rad/s).
    static float YawInBody(const Quaternion& pose, const Vector3& v) {
        float ux = -pose.x, uy = -pose.y, uz = -pose.z;
        float tx = 2 * (uy * v.z - uz * v.y), ty = 2 * (uz * v.x - ux * v.z), tz = 2 * (ux * v.y - uy * v.x);
        return v.y + pose.w * ty + (uz * tx - ux * tz);
    }
    /// Quaternion::Euler(pitch, heading, 0), degrees.
    static Quaternion Level(float pitch, float heading);
    /// Quaternion::AngleAxis(degrees, Vector3::up()) * v, with the turn's zero terms kept (their
    /// signs of zero reach the result) but no general axis or vector lanes to set up.
    static Vector3 TurnAboutUp(float degrees, const Vector3& v);
};

}  // namespace Tarvik
