#pragma once

#include "racing/track/TrackCentreLine.h"
#include "racing/track/TrackData.h"
#include "racing/track/TrackPointGrid.h"
#include "racing/track/TrackPose.h"

#include <vector>

namespace Tarvik {

/// A gate placed on the road.
struct TrackGatePlan {
    TrackBox box;
    TrackGateType type = TrackGateType::TimeCheckpoint;
    float timeToAdd = 0;  ///< s
    float distance = 0;   ///< centre-line m
};

/// A brake zone on the approach to a corner, for one race direction.
struct TrackBrakeZone {
    TrackZone zone;
    float corner = 0;       ///< centre-line distance of the apex (m)
    float radius = 0;       ///< at the apex (m)
    float targetSpeed = 0;  ///< the bike's speed unit (mph by default)
};

/// Everything a race needs to know of a circuit, worked out from its file and checked:
/// the centre line, route nodes and start grid for each direction, gates, zones and trees.
/// Pure data; TrackBuilder turns it into scene objects. Distances along the lap in a race
/// direction start at the start line.
class TrackGeometry {
public:
    static constexpr float kMinLength = 1500, kMaxLength = 4000;  ///< m
    static constexpr float kNodeSpacing = 12;                      ///< m, for registerDistance 20
    static constexpr int kGridSlots = 12;
    static constexpr float kGroundDrop = 1.0f;  ///< m of the ground below the road
    static constexpr float kTightRadius = 45;   ///< m: a corner that needs braking
    static constexpr float kKerbRadius = 90;    ///< m: a corner with kerbs

    /// Samples and checks `track`; a TrackFileError names the file and what is wrong.
    explicit TrackGeometry(TrackData track);
    /// Reads and checks a track file (TrackFile::Load, then the geometry checks).
    static TrackGeometry FromFile(const std::string& path);

    /// The file's contents.
    const TrackData& data() const { return data_; }
    /// The sampled centre line.
    const TrackCentreLine& centreLine() const { return line_; }
    /// Length of one lap (m).
    float length() const { return line_.length(); }
    /// Centre-line distance of the start line (m).
    float startDistance() const { return start_; }
    /// The centre-line distance `lapDistance` metres past the start line in a race direction.
    float LineDistance(float lapDistance, bool mirrored) const;
    /// Centre-line sample at `lapDistance` past the start line, tangent and right turned to
    /// the race direction.
    TrackSample Along(float lapDistance, bool mirrored) const;

    /// Route nodes about every kNodeSpacing m, the first on the start line, in race order.
    std::vector<TrackPose> RouteNodes(bool mirrored) const;
    /// Grid slots in order (slot 1 on pole), two staggered columns behind the start line.
    std::vector<TrackPose> StartGrid(bool mirrored) const;
    /// The finish trigger across the road at the start line.
    TrackBox FinishLine() const;
    /// Checkpoint and speed-trap gates.
    std::vector<TrackGatePlan> Gates() const;
    /// Seconds a checkpoints race's clock needs at the start for a bike on the last grid slot
    /// to reach the first time gate of the race direction at the pace the gates pay for, the
    /// standing start included; 0 without time gates.
    float FirstCheckpointSeconds(bool mirrored) const;
    static constexpr float kStandingStart = 5.0f;  ///< s a start from rest costs over riding at pace
    /// Nitro zones (the same in both directions).
    std::vector<TrackZone> NitroZones() const;
    /// Brake zones before the tight corners, for one direction: the file's corners, or the
    /// corners found from the curvature when the file names none.
    std::vector<TrackBrakeZone> BrakeZones(bool mirrored) const;
    /// Where tree holders stand, clear of every part of the road.
    std::vector<TrackPose> TreeSpots() const;
    /// Height of the ground under a plan-view point (m).
    float GroundHeightAt(float x, float z) const;
    /// GroundHeightAt(x, z) (m), the same value, quicker for places close to the last one asked
    /// with the same `hint`: start it at -1 and pass it on from place to place.
    float GroundHeightAt(float x, float z, int& hint) const;
    /// Tightest corners: apex distance and radius, sharpest first.
    std::vector<std::pair<float, float>> TightCorners() const;
    /// How far either side of the centre the road and its shoulders reach (m).
    float halfWidth() const { return data_.roadWidth * 0.5f + data_.shoulderWidth; }

private:
    void CheckPoints() const;
    void CheckLine() const;
    void CheckZones() const;
    TrackZone Zone(float from, float to) const;
    TrackBox BoxBetween(float from, float to) const;
    TrackBrakeZone BrakeZoneFor(float corner, float targetSpeed, float approach, bool mirrored) const;
    bool InsidePole(bool mirrored) const;

    TrackData data_;
    TrackCentreLine line_;
    float start_ = 0;
    TrackPointGrid ground_;  // every other sample: the ground follows the road at that spacing
};

}  // namespace Tarvik
