#pragma once

#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

#include <vector>

namespace Tarvik {

/// A place and a facing on the track.
struct TrackPose {
    Vector3 position;
    Quaternion rotation;
};

/// A box volume: centre, rotation and edge lengths (m).
struct TrackBox {
    Vector3 center;
    Quaternion rotation;
    Vector3 size;
};

/// A stretch of road between two centre-line distances (m), as boxes that follow its bends.
struct TrackZone {
    float from = 0, to = 0;
    std::vector<TrackBox> pieces;
};

}  // namespace Tarvik
