/*
 * Turns a racer back towards its route when it is off the road and facing too far from it. Each
 * frame Works gates the whole step, TurnCompass swings the child compass towards the next path
 * node, and the angle between bike and compass decides whether TurnBike runs. The player's switch
 * lives in saved data; setIsEnabled stores it and raises OnChangeMode, on which enabled instances
 * refresh their cached copy.
 */
#include "inrace/WaypointSeeker.h"

#include "core/SaveRecovery.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"

#include <cmath>

EventHandler WaypointSeeker::OnChangeMode;

namespace {
constexpr const char* kSwitchKey = "isEnabled";

const bool registered = StaticState::Register([] { WaypointSeeker::OnChangeMode.Clear(); });

// Discards pitch and roll, so a correction by TurnBike also levels the bike.
Quaternion YawOnly(const Quaternion& rotation) {
    return Quaternion::Euler(0, rotation.eulerAngleY(), 0);
}
}  // namespace

bool WaypointSeeker::isEnabled() {
    return SaveRecovery::ReadBool(kSwitchKey, true);
}

void WaypointSeeker::setIsEnabled(bool value) {
    SaveRecovery::Save(kSwitchKey, value);
    NotifyChangeMode();
}

void WaypointSeeker::Awake() {
    compass = GameObject::Create("Compass", transform())->transform();
    compass->setLocalPosition(Vector3::zero());
    compass->setLocalRotation(Quaternion::identity());
    _stats = GetComponent<Tarvik::Statistics>();
}

void WaypointSeeker::OnEnable() {
    // Read on each enabling, because a change made while this was disabled raised an event it did
    // not hear.
    RefreshSwitch();
    OnChangeMode.Subscribe(this, &WaypointSeeker::RefreshSwitch);
}

void WaypointSeeker::OnDisable() {
    OnChangeMode.Unsubscribe(this, &WaypointSeeker::RefreshSwitch);
}

void WaypointSeeker::RefreshSwitch() {
    switchOn_ = isEnabled();
}

void WaypointSeeker::Update() {
    if (!Works()) return;
    const auto& path = _stats->path;
    // The modulo wraps past the end: with 10 nodes, number 10 selects node 0. Works has already
    // ruled out an empty path.
    auto next = static_cast<std::size_t>(_stats->currentNodeNumber) % path.size();
    if (path[next]) TurnCompass(path[next]->position());
    // The difference goes the short way round: compass 350 and bike 10 give 20, not -340.
    currentAngle = Mathf::DeltaAngle(compass->eulerAngleY(), transform()->eulerAngleY());
    if (std::fabs(currentAngle) > angleRange && isOut) TurnBike();
    if (fx && fx->activeSelf() != isOut) fx->SetActive(isOut);
}

bool WaypointSeeker::Works() const {
    const auto* race = Tarvik::RaceManager::instance;
    if (!race || !race->raceStarted || race->raceCompleted) return false;
    if (!_stats || _stats->path.empty() || !compass) return false;
    return name().find("AI") != std::string::npos || switchOn_;
}

void WaypointSeeker::TurnCompass(const Vector3& node) {
    Vector3 toNode = node - compass->position();
    toNode.y = 0;
    // A node straight above or below offers no direction to look in, so the compass keeps its
    // heading.
    if (toNode.sqrMagnitude() < 1e-6f) return;
    Quaternion target = Quaternion::LookRotation(toNode);
    float t = Time::deltaTime() * rotateSpeedCompass;
    compass->setRotation(YawOnly(Quaternion::Slerp(compass->rotation(), target, t)));
}

void WaypointSeeker::TurnBike() {
    Quaternion pointing = compass->rotation();
    float t = Time::deltaTime() * rotateSpeedCar;
    transform()->setRotation(YawOnly(Quaternion::Slerp(transform()->rotation(), pointing, t)));
    compass->setRotation(pointing);  // the compass is a child: keep it on the node, not on the bike
}
