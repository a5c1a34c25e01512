#include "racing/progress/KeptRoutePoint.h"

#include "racing/progress/WaypointCircuit.h"

#include <bit>

namespace Tarvik {

RoutePoint KeptRoutePoint::At(WaypointCircuit& circuit, float dist, int& hint) {
    auto bits = std::bit_cast<std::uint32_t>(dist);
    if (circuit_ != &circuit || revision_ != circuit.revision() || distanceBits_ != bits) {
        point_ = circuit.GetRoutePoint(dist, hint);
        distanceBits_ = bits;
        circuit_ = &circuit;
        revision_ = circuit.revision();
    }
    return point_;
}

}  // namespace Tarvik
