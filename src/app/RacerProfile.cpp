/*
 * Adds up riding figures in FixedUpdate, from components that Start looks up once, while Sampling
 * says the race is on for this racer; averageSpeed divides the sum on request.
 */
#include "app/RacerProfile.h"

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"
#include "racing/vehicle/Wheels.h"

namespace {
// A bike covers under 2 m a step; a longer jump is a respawn putting it back on the route.
constexpr float kRespawnJump = 8.0f;
}  // namespace

void RacerProfile::Start() {
    body_ = GetComponent<Rigidbody>();
    stats_ = GetComponent<Tarvik::Statistics>();
    wheels_ = GetComponentsInChildren<Tarvik::Wheels>();
    last_ = transform()->position();
}

bool RacerProfile::Sampling() const {
    auto* race = Tarvik::RaceManager::instance;
    return race && race->raceStarted && stats_ && !stats_->finishedRace && !stats_->knockedOut;
}

bool RacerProfile::OffRoad() const {
    for (const auto* wheel : wheels_)
        if (wheel->wheelOnPenaltySurface) return true;
    return false;
}

void RacerProfile::FixedUpdate() {
    Vector3 now = transform()->position();
    if (Sampling()) {
        float step = Time::fixedDeltaTime();
        float speed = body_ ? body_->velocity().magnitude() : 0.0f;
        speedSum_ += speed;
        ++samples_;
        racingTime += step;
        if (speed > topSpeed) topSpeed = speed;
        // Measured over a single step: at 0.02 s, 8 m would mean 400 m/s, far above riding speed.
        if ((now - last_).magnitude() > kRespawnJump) ++respawns;
        if (OffRoad()) offRoadTime += step;
        if (stats_->goingWrongway) wrongWayTime += step;
    }
    // Updated even while not sampling, so movement before the start is not taken for one long jump
    // at the first sample.
    last_ = now;
}

float RacerProfile::averageSpeed() const {
    // Without samples the mean is 0 rather than a division by zero.
    return samples_ == 0 ? 0.0f : static_cast<float>(speedSum_ / samples_);
}
