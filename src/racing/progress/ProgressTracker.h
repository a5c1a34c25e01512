#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Vector3.h"
#include "racing/progress/KeptRoutePoint.h"
#include "racing/progress/RoutePoint.h"
#include "racing/progress/WaypointCircuit.h"

class Transform;

namespace Tarvik {

class Statistics;

/// Measures how far along the route its racer is and keeps a look-ahead point ("pt") in
/// front of it, which the node count, the wrong-way check and the opponent driver follow.
class ProgressTracker : public Component {
public:
    WaypointCircuit* circuit = nullptr;
    float lookAheadForTargetOffset = 20.0f;  ///< m ahead of the progress point
    float lookAheadForTargetFactor = 0.1f;   ///< extra m per m/s
    float lookAheadForSpeedOffset = 20.0f;   ///< m ahead for the target's direction
    float lookAheadForSpeedFactor = 0.5f;    ///< extra m per m/s
    Transform* target = nullptr;
    Statistics* _statistics = nullptr;
    float progressDistance = 0;  ///< m along the route, summed over laps
    float raceCompletion = 0;    ///< percent of the whole race, two decimals
    Vector3 lastPosition;
    float speed = 0;             ///< smoothed m/s

    /// `percent` to two decimals, as RoundToInt(percent * 100) / 100 gives it.
    static float ToHundredths(float percent);
    /// The route point at `progressDistance`.
    RoutePoint progressPoint() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FollowRoute(float seconds);
    void UpdateCompletion();

    // Route stretches of the last look-ups, where the next ones start.
    WaypointCircuit::Span targetSpan_, aheadSpan_, progressSpan_;
    KeptRoutePoint keptProgress_;
};

}  // namespace Tarvik
