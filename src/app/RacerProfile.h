#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Vector3.h"

#include <vector>

class Rigidbody;

namespace Tarvik {
class Statistics;
class Wheels;
}  // namespace Tarvik

/// Samples how a racer rides, every fixed step from the start until its race ends: speeds,
/// respawns, time off the road and time going the wrong way.
class RacerProfile : public Component {
public:
    float topSpeed = 0;      ///< m/s
    int respawns = 0;        ///< jumps back onto the route
    float offRoadTime = 0;   ///< s with a wheel on an off-road surface
    float wrongWayTime = 0;  ///< s heading against the route
    float racingTime = 0;    ///< s sampled

    void Start() override;
    void FixedUpdate() override;
    /// Mean speed over the sampled steps, in m/s.
    float averageSpeed() const;

private:
    bool Sampling() const;
    bool OffRoad() const;

    Rigidbody* body_ = nullptr;
    Tarvik::Statistics* stats_ = nullptr;
    std::vector<Tarvik::Wheels*> wheels_;
    Vector3 last_;
    double speedSum_ = 0;
    int samples_ = 0;
};
