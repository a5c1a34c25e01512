#pragma once

#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

namespace Tarvik {

/// The pose sums a bike does every step, worked on the rotation's own terms: no Euler angles
/// are read back only to be turned into a rotation again.
struct BikePose {
    /// `pose` with its roll taken off: Euler(x, y, 0) of its Euler angles (x, y, z), within float
    /// rounding. Straight up or down, where the roll is read as part of the heading, `pose` itself.
    static Quaternion WithoutRoll(const Quaternion& pose);
    /// The change of heading (degrees, −180..180, positive to the right seen from above) from one
    /// level direction to another, each given by its x and z (any length above zero).
    static float HeadingChange(float fromX, float fromZ, float toX, float toZ);
    /// `v` turned `degrees` about world up, as Quaternion::AngleAxis(degrees, up) * v turns it.
    static Vector3 TurnAboutUp(const Vector3& v, float degrees);
};

}  // namespace Tarvik
