#pragma once

#include "platform/runtime/Vector3.h"

class Transform;

namespace Tarvik {

/// Which side of a rider's heading a point lies, seen from above, without the arctangent.
class SteerSide {
public:
    /// Mathf::Sign(Mathf::Atan2(local.x, local.z) * Mathf::Rad2Deg) for a point in the
    /// rider's space, bit for bit: 1 right (or on the line), -1 left.
    static float Of(const Vector3& local);
    /// Of(rider.InverseTransformPoint(point)), bit for bit, mostly without the inverse.
    static float OfPoint(const Transform& rider, const Vector3& point);
};

}  // namespace Tarvik
