#pragma once

#include "platform/runtime/Vector3.h"

namespace Tarvik {

/// A place on the route and the way the route runs there (unit length).
struct RoutePoint {
    Vector3 position;
    Vector3 direction;
};

}  // namespace Tarvik
