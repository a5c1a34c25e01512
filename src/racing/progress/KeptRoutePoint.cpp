/*
 * Does the look-up behind At and records the distance bits, circuit and revision it holds for.
 */
#include "racing/progress/KeptRoutePoint.h"

namespace Tarvik {

void KeptRoutePoint::LookUp(WaypointCircuit& circuit, float dist, WaypointCircuit::Span& span) {
    point_ = circuit.GetRoutePoint(dist, span);
    distanceBits_ = std::bit_cast<std::uint32_t>(dist);
    circuit_ = &circuit;
    revision_ = circuit.revision();
}

}  // namespace Tarvik
