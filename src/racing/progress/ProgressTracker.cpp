/*
 * Follows a racer along the circuit by nudging a running distance instead of searching the route
 * for the nearest point. Awake creates the look-ahead object and hands it to Statistics. Each
 * Update then places that object, corrects the distance against the racer's position and works out
 * the completion from the corrected distance.
 */
#include "racing/progress/ProgressTracker.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "racing/progress/RouteHeading.h"
#include "racing/progress/Statistics.h"
#include "racing/progress/WaypointCircuit.h"
#include "racing/race/RaceManager.h"

#include <cmath>

namespace Tarvik {

namespace {
constexpr float kFallBehind = 5.0f;  // m the progress point may lead before it steps back

// The circuit on the race manager's path container wins; one found anywhere in the scene is the
// fallback.
WaypointCircuit* SceneCircuit() {
    RaceManager* race = RaceManager::instance;
    if (race && race->pathContainer)
        if (auto* circuit = race->pathContainer->gameObject()->GetComponent<WaypointCircuit>()) return circuit;
    return Object::FindObjectOfType<WaypointCircuit>();
}
}  // namespace

RoutePoint ProgressTracker::progressPoint() const {
    return circuit ? circuit->GetRoutePoint(progressDistance) : RoutePoint{transform()->position(), transform()->forward()};
}

void ProgressTracker::Awake() {
    // The look-ahead object is made apart from the racer, so OnDestroy has to remove it.
    target = GameObject::Create("pt")->transform();
    circuit = SceneCircuit();
    _statistics = GetComponent<Statistics>();
    if (_statistics) _statistics->target = target;
    lastPosition = transform()->position();
}

void ProgressTracker::Start() {
    if (!circuit) circuit = SceneCircuit();
    if (_statistics) target->gameObject()->name = _statistics->racerName() + " Progress Tracker";
    lastPosition = transform()->position();
}

void ProgressTracker::OnDestroy() {
    if (target && !target->destroyed()) Destroy(target->gameObject());
}

void ProgressTracker::Update() {
    // The length check also keeps UpdateCompletion from dividing by zero.
    if (!RaceManager::instance || !circuit || circuit->Length() <= 0) return;
    FollowRoute(Time::deltaTime());
    UpdateCompletion();
}

void ProgressTracker::FollowRoute(float seconds) {
    Vector3 position = transform()->position();
    // The frame time is the blend weight: a 0.02 s frame moves the speed 2 percent of the way to
    // the measured one. A frame of no time is skipped, as it would divide by zero.
    if (seconds > 0) speed = Mathf::Lerp(speed, Vector3::Distance(lastPosition, position) / seconds, seconds);
    target->setPosition(circuit->GetRoutePosition(progressDistance + lookAheadForTargetOffset +
                                                  lookAheadForTargetFactor * speed,
                                                  targetSpan_));
    Vector3 ahead = circuit->GetRoutePoint(progressDistance + lookAheadForSpeedOffset +
                                           lookAheadForSpeedFactor * speed, aheadSpan_).direction;
    if (ahead.sqrMagnitude() > 0) target->setRotation(RouteHeading::Along(ahead));
    RoutePoint point = keptProgress_.At(*circuit, progressDistance, progressSpan_);
    Vector3 delta = point.position - position;
    float along = Vector3::Dot(delta, point.direction);
    // A negative `along` means the racer has passed the progress point, which then advances by
    // half the gap: 4 m behind moves it 2 m on. A lead above 5 m takes half the gap off again, and
    // in between the point rests.
    if (along < 0) progressDistance += delta.magnitude() * 0.5f;
    if (along > kFallBehind) progressDistance -= delta.magnitude() * 0.5f;
    lastPosition = position;
}

void ProgressTracker::UpdateCompletion() {
    if (!_statistics || _statistics->knockedOut) return;
    if (_statistics->finishedRace) {
        raceCompletion = 100;
    } else {
        float laps = static_cast<float>(RaceManager::instance->totalLaps);
        // The distance is summed over laps, so 1500 m on a 1000 m circuit with 3 laps is 50
        // percent.
        raceCompletion = progressDistance / (circuit->Length() * laps) * 100.0f;
    }
    raceCompletion = ToHundredths(raceCompletion);
}

float ProgressTracker::ToHundredths(float percent) {
    float scaled = percent * 100.0f;
    // Below 2^22, adding and taking off 1.5 * 2^23 rounds to a whole number, halves to even in
    // the default rounding as nearbyint does, and that whole number is its int's float.
    constexpr float kShift = 12582912.0f;
    // For example 33.336 is scaled to 3333.6, rounds to 3334 and comes back as 33.34.
    if (std::abs(scaled) < 4194304.0f) return ((scaled + kShift) - kShift) / 100.0f;
    return static_cast<float>(Mathf::RoundToInt(scaled)) / 100.0f;
}

}  // namespace Tarvik
