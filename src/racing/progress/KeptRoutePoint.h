#pragma once

#include "racing/progress/RoutePoint.h"

#include <cstdint>

namespace Tarvik {

class WaypointCircuit;

/// A route point looked up again only when its distance or the route changed: a racer's
/// progress point stands still for a frame or more at a time.
class KeptRoutePoint {
public:
    /// circuit.GetRoutePoint(dist, hint), from memory when asked for the same again.
    RoutePoint At(WaypointCircuit& circuit, float dist, int& hint);

private:
    std::uint32_t distanceBits_ = 0;  // compared by bits: +0 and -0 are equal yet wrap differently
    const WaypointCircuit* circuit_ = nullptr;
    unsigned revision_ = 0;
    RoutePoint point_;
};

}  // namespace Tarvik
