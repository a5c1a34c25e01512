#pragma once

#include "platform/runtime/Vector3.h"

#include <string>
#include <vector>

namespace Tarvik {

/// What a gate measures; the values follow the race core's checkpoint types.
enum class TrackGateType { Speedtrap = 0, TimeCheckpoint = 1 };

/// A gate across the road: `at` is a fraction of the lap (0..1) from the first control point.
struct TrackGateData {
    float at = 0;
    TrackGateType type = TrackGateType::TimeCheckpoint;
    float timeToAdd = 10.0f;  ///< seconds
};

/// A stretch of road starting at `at` (fraction of the lap) and `length` metres long.
struct TrackZoneData {
    float at = 0;
    float length = 0;
};

/// A corner the designer marks for braking: apex at `at`, wanted speed in the bike's unit.
struct TrackCornerData {
    float at = 0;
    float targetSpeed = 50;
    float length = 0;  ///< approach metres; 0: chosen from the corner's sharpness
};

enum class TrackSide { Left, Right, Both };

/// Tree holders every `spacing` metres from `from` to `to` (fractions of the lap).
struct TrackTreeRow {
    float from = 0, to = 0;
    TrackSide side = TrackSide::Both;
    float spacing = 15;
};

/// A track file as the designers wrote it; see assets/Tracks/README.md.
struct TrackData {
    std::string file;  ///< where it came from, for messages
    std::string name, displayName, character;
    float roadWidth = 10;      ///< m
    float shoulderWidth = 6;   ///< m of grass or sand each side
    std::string roadSurface = "asphalt";
    std::string shoulderSurface = "grass";
    std::vector<Vector3> points;  ///< control points (x, height, z) in metres, in race order
    float startLine = 0;          ///< fraction of the lap
    std::vector<TrackGateData> gates;
    std::vector<TrackZoneData> nitroZones;
    std::vector<TrackCornerData> brakeCorners;  ///< empty: found from the curvature
    std::vector<TrackTreeRow> treeRows;
};

}  // namespace Tarvik
