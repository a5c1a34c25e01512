#pragma once

#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

namespace Tarvik {

/// The look-ahead point's turn along the route, worked out once a frame per racer.
class RouteHeading {
public:
    /// Quaternion::LookRotation(direction) with the world's up, to the bit, at less cost.
    static Quaternion Along(Vector3 direction);
};

}  // namespace Tarvik
