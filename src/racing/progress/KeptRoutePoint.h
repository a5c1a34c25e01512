#pragma once

#include "racing/progress/RoutePoint.h"
#include "racing/progress/WaypointCircuit.h"

#include <bit>
#include <cstdint>

namespace Tarvik {

/// A route point looked up again only when its distance or the route changed: a racer's
/// progress point stands still for a frame or more at a time.
class KeptRoutePoint {
public:
    /// circuit.GetRoutePoint(dist, span), from memory when asked for the same again.
    const RoutePoint& At(WaypointCircuit& circuit, float dist, WaypointCircuit::Span& span) {
        if (circuit_ != &circuit || distanceBits_ != std::bit_cast<std::uint32_t>(dist) || revision_ != circuit.revision())
            LookUp(circuit, dist, span);
        return point_;
    }

private:
    void LookUp(WaypointCircuit& circuit, float dist, WaypointCircuit::Span& span);

    std::uint32_t distanceBits_ = 0;  // compared by bits: +0 and -0 are equal yet wrap differently
    const WaypointCircuit* circuit_ = nullptr;
    unsigned revision_ = 0;
    RoutePoint point_;
};

}  // namespace Tarvik
