#pragma once

#include "platform/runtime/Component.h"
#include "racing/track/TrackData.h"

namespace Tarvik {

/// What a gate of the track file is: a time checkpoint or a speed trap, with the seconds a
/// time checkpoint adds. The race's own checkpoint marker reads it from here.
class TrackGate : public Component {
public:
    TrackGateType type = TrackGateType::TimeCheckpoint;
    /// Seconds added to a count-down clock.
    float timeToAdd = 10.0f;
    /// Where the gate stands, metres along the lap from the first control point.
    float distance = 0;
};

}  // namespace Tarvik
