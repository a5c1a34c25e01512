#pragma once

#include "platform/runtime/Vector3.h"

namespace Tarvik {

/// Whether a point lies behind a rider's heading, mostly without the arctangent.
class BehindSide {
public:
    /// Vector3::Angle(forward, toPoint) > 90, answer for answer.
    static bool Of(const Vector3& forward, const Vector3& toPoint);
};

}  // namespace Tarvik
