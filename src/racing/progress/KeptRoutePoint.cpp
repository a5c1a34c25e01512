#include "racing/progress/KeptRoutePoint.h"

namespace Tarvik {

void KeptRoutePoint::LookUp(WaypointCircuit& circuit, float dist, int& hint) {
    point_ = circuit.GetRoutePoint(dist, hint);
    distanceBits_ = std::bit_cast<std::uint32_t>(dist);
    circuit_ = &circuit;
    revision_ = circuit.revision();
}

}  // namespace Tarvik
