#pragma once

#include "platform/runtime/Vector3.h"
#include "racing/track/TrackPointGrid.h"

#include <optional>
#include <utility>
#include <vector>

namespace Tarvik {

/// One point of the sampled centre line.
struct TrackSample {
    Vector3 position;   ///< on the road surface (m)
    Vector3 tangent;    ///< unit, along the race direction, with the slope
    Vector3 right;      ///< unit, horizontal (the road is never banked)
    float distance = 0; ///< m from the first control point
    float curvature = 0;  ///< 1/m in plan view; positive turns right
};

/// The closed centre line of a circuit: a centripetal Catmull-Rom spline through the control
/// points, sampled at equal arc lengths. Distances run from the first control point in
/// race order and wrap around the lap.
class TrackCentreLine {
public:
    /// Samples the closed spline through `points` about every `spacing` metres.
    explicit TrackCentreLine(const std::vector<Vector3>& points, float spacing = 2.0f);

    /// Length of one lap (m).
    float length() const { return length_; }
    /// Distance between neighbouring samples (m).
    float spacing() const { return spacing_; }
    /// The samples, the first at distance 0; the lap closes back onto it.
    const std::vector<TrackSample>& samples() const { return samples_; }
    /// `distance` brought into 0..length (m).
    float Wrap(float distance) const;
    /// The centre line at `distance` (m, wrapped), interpolated between samples.
    TrackSample At(float distance) const;
    /// Turning radius at `distance` (m); very large on a straight.
    float RadiusAt(float distance) const;
    /// Two distances (m) where the line crosses itself in plan view, if it does.
    std::optional<std::pair<float, float>> FindCrossing() const;
    /// Two distances at least `minSeparation` apart along the lap whose points lie closer
    /// than `clearance` in plan view, if any (m).
    std::optional<std::pair<float, float>> FindCloseApproach(float clearance, float minSeparation) const;
    /// The smallest distance between the point and the line in plan view (m).
    float PlanDistanceTo(const Vector3& point) const;

private:
    void Resample(const std::vector<Vector3>& dense, const std::vector<double>& lengths);
    void ComputeFrames();
    void ComputeCurvature();
    void BuildGrid();

    std::vector<TrackSample> samples_;
    TrackPointGrid grid_;       // the samples, for questions about what lies near a place
    float longestStep_ = 0;     // m: the widest x or z extent of one sample-to-sample segment
    float length_ = 0;
    float spacing_ = 0;
};

}  // namespace Tarvik
