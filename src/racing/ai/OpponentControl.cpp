#include "racing/ai/OpponentControl.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Coroutine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/NextFrame.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"
#include "racing/ai/BehindSide.h"
#include "racing/ai/FixedTurn.h"
#include "racing/ai/OpponentTemplate.h"
#include "racing/ai/RootInverse.h"
#include "racing/ai/SteerSide.h"
#include "racing/progress/ProgressTracker.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"
#include "racing/race/RacerDrivers.h"
#include "racing/track/Brakezone.h"
#include "racing/vehicle/Motorbike_Controller.h"
#include "racing/vehicle/Wheels.h"

#include <algorithm>

namespace Tarvik {

namespace {
constexpr float kStuckSpeed = 3;        // speed units
constexpr float kStuckReverseTime = 3;  // s stuck before backing up
constexpr float kReverseTime = 3;       // s backing up
constexpr float kSensorDelay = 1.0f;    // s after the start before the first sweep
constexpr float kSensorRepeat = 0.1f;   // s between sweeps
constexpr float kRespawnIgnoreTime = 3.0f;
constexpr float kNitroTime = 5;         // s
constexpr float kNitroZoneGap = 0.25f;  // s between two pieces of one nitro zone
constexpr float kPassedDistance = 5;    // m behind: the overtake is done
constexpr float kLostDistance = 20;     // m away: the overtake is given up
const FixedTurn kAngledRight{30}, kAngledLeft{-30};  // the angled rays, about the bike's up

// The racer being passed may leave the race meanwhile; its memory goes with it. It is looked
// for first where it was last found (`hint`): roots seldom move.
bool StillRacing(const Transform* racer, size_t& hint) {
    if (!racer) return false;
    const auto& roots = World::roots();
    if (hint >= roots.size() || roots[hint] != racer) {
        auto at = std::find(roots.begin(), roots.end(), racer);
        if (at == roots.end()) return false;
        hint = static_cast<size_t>(at - roots.begin());
    }
    return !racer->destroyed();
}

}  // namespace

void OpponentControl::Awake() {
    FindParts();
    randomValue = Random::value() * 100;
}

bool OpponentControl::FindParts() {
    // The race manager may add the racer's record after a template's driver woke.
    if (!stats) stats = GetComponent<Statistics>();
    if (!bike_controller) bike_controller = GetComponent<Motorbike_Controller>();
    return stats && bike_controller;
}

void OpponentControl::Start() {
    SetDifficulty(difficulty);
    if (randomBehaviour) {
        wanderRate = Random::Range(0.01f, 0.25f);
        accelerationFluctationRate = Random::Range(0.1f, 1.0f);
    }
    InvokeRepeating(&OpponentControl::Sensors, kSensorDelay, kSensorRepeat);
}

void OpponentControl::SetDifficulty(AiDifficulty _difficulty) {
    if (_difficulty == AiDifficulty::Custom) return;
    difficulty = _difficulty;
    switch (_difficulty) {
    case AiDifficulty::Easy:
        accelerationSensitivity = brakeSensitivity = 0.5f;
        accelerationWander = Random::Range(0.5f, 0.75f);
        nitroProbability = Random::Range(0.0f, 0.25f);
        break;
    case AiDifficulty::Meduim:
        accelerationSensitivity = brakeSensitivity = 0.8f;
        accelerationWander = Random::Range(0.1f, 0.25f);
        nitroProbability = Random::Range(0.25f, 0.75f);
        break;
    default:
        accelerationSensitivity = brakeSensitivity = 1.0f;
        accelerationWander = 0;
        nitroProbability = Random::Range(0.5f, 1.0f);
        break;
    }
    // Any value past Meduim rides as Hard, as the table above does.
    size_t level = _difficulty == AiDifficulty::Easy ? 0 : _difficulty == AiDifficulty::Meduim ? 1 : 2;
    const RiderTuning& row = difficultyTuning[level];
    topSpeedShare = row.topSpeedShare;
    cautionSpeed = row.cautionSpeed;
    cautionAngle = row.cautionAngle;
}

void OpponentControl::FixedUpdate() {
    if (!FindParts()) return;
    currentSpeed = bike_controller->currentSpeed();
    topSpeed = brakezone || stats->knockedOut ? brakeSpeed : bike_controller->topSpeed * topSpeedShare;
    target = stats->target;
    if (!target) return;
    // The step reads the rider's pose and the clock several times; neither changes within it.
    const Vector3 forward = transform()->forward();
    const float now = Time::time();
    requiredSpeed = WantedSpeed(forward);
    offsetTargetPos = target->position() + target->right() * SidewaysOffset(now);
    throttle = Throttle(now);
    FeedInput(throttle, throttle, Steering(forward));
}

// The parts of a driving step are inline: each runs once a step, and for most the call costs
// about as much as the work.
inline float OpponentControl::WantedSpeed(const Vector3& forward) {
    aproachingAngle = Vector3::Angle(target->forward(), forward);
    Rigidbody* body = bike_controller->rigid;
    spinningAngle = body ? body->angularVelocity().magnitude() * cautionAmount : 0;
    float caution = Mathf::InverseLerp(0.0f, cautionAngle, Mathf::Max(spinningAngle, aproachingAngle));
    return Mathf::Lerp(topSpeed, topSpeed * cautionSpeed, caution);
}

// Sand under a wheel: back to the route itself. The wander (or an overtake) beside the route,
// added to the chord a tight bend's look-ahead point cuts, carries slow riders across the
// shoulder and over its edge, where a bike cannot climb back.
inline bool OpponentControl::OffTheRoad() const {
    for (const Wheels* wheel : bike_controller->wheelsComponent)
        if (wheel && wheel->offRoad) return true;
    return false;
}

inline float OpponentControl::SidewaysOffset(float now) const {
    if (OffTheRoad()) return 0;
    if (aiState == AiState::Overtaking) return avoidOffset;
    float noise = Noise(wanderNoise_, now * wanderRate);
    return maxWanderDistance * (2 * noise - 1);
}

// Mathf::PerlinNoise(x, randomValue), from a row kept per use: each steps slowly through its
// own cells.
inline float OpponentControl::Noise(Mathf::PerlinRow& row, float x) const {
    if (!(row.y() == randomValue)) row = Mathf::PerlinRow(randomValue);
    return row(x);
}

inline float OpponentControl::Throttle(float now) {
    throttleSensitvity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
    float value = Mathf::Clamp((requiredSpeed - currentSpeed) * throttleSensitvity, -1.0f, 1.0f);
    // Without wander the noise, always finite, is multiplied away: value * (1 + noise * 0) is
    // value itself.
    if (accelerationWander == 0) return value;
    float noise = Noise(throttleNoise_, now * accelerationFluctationRate);
    return value * ((1 - accelerationWander) + noise * accelerationWander);
}

inline float OpponentControl::Steering(const Vector3& forward) {
    steerVector = RootInverse::OfPoint(*transform(), offsetTargetPos, forward);
    targetAngle = Mathf::Atan2(steerVector.x, steerVector.z) * Mathf::Rad2Deg;
    newSteer = Mathf::Clamp(targetAngle * steerSensitivity, -1.0f, 1.0f) * Mathf::Sign(currentSpeed);
    return newSteer;
}

void OpponentControl::FeedInput(float motor, float brake, float steer) {
    if (!bike_controller) return;
    if (reverse) {
        motor = 0;
        brake = 1;
        steer = -steer;
    } else {
        motor = Mathf::Clamp(motor, 0.0f, 1.0f);
        brake = -Mathf::Clamp(brake, -1.0f, 0.0f);
    }
    bike_controller->motorInput = motor;
    bike_controller->brakeInput = brake;
    // Avoidance counts twice; the bike takes no more than full lock either way.
    bike_controller->setSteerInput(Mathf::Clamp(steer + 2 * avoidanceSteer, -1.0f, 1.0f));
}

void OpponentControl::OnDisable() {
    // Whoever drives next starts from released controls, not a stuck throttle.
    if (!bike_controller) return;
    bike_controller->motorInput = 0;
    bike_controller->brakeInput = 0;
    bike_controller->setSteerInput(0);
}


// ---- sensors ----

bool OpponentControl::RacerHit(const Vector3& origin, const Vector3& direction, float reach, bool& any,
                               Transform*& racer) const {
    racer = nullptr;
    RaycastHit hit;
    // Sensors look for racers and walls; leaving the road meshes out spares a long BVH walk.
    static const int mask = Physics::kDefaultRaycastLayers & ~LayerMask::GetMask("Track");
    // The rays start inside the rider's own bike, which they could never hit: not tested.
    const Rigidbody* own = bike_controller ? bike_controller->rigid : nullptr;
    if (!Physics::Raycast(origin, direction, hit, reach, mask, own)) return false;
    any = true;
    Transform* other = hit.transform();
    if (!other || !hit.collider || hit.collider->gameObject()->layer == LayerMask::kIgnoreCollision) return false;
    Transform* root = other->root();
    if (root == transform()->root() || !root->gameObject()->GetComponent<Statistics>()) return false;
    racer = root;
    return true;
}

void OpponentControl::Sensors() {
    avoidanceSteer = 0;
    somethingFront = somethingLeft = somethingRight = false;
    Vector3 origin = transform()->position() + Vector3::up() * sensorHeight;
    if (skipIdleRays)
        reach_.Gather(*transform(), origin, Mathf::Max(forwardDistance, Mathf::Max(angleDistance, sidewayDistance)));
    Transform* ahead = SenseAhead(origin);
    SenseSides(origin, ahead != nullptr);
    // Decided after the side rays, so "nothing beside" means this scan's view of the sides.
    if (ahead) {
        overtakeTarget = ahead;
        if (!overtakeNow && !somethingLeft && !somethingRight) StartOvertake(ahead);
    }
}

// The racer straight ahead, if any. A wall ahead only counts near backing up.
Transform* OpponentControl::SenseAhead(const Vector3& origin) {
    bool frontMatters = FrontMayMatter();
    if (!frontMatters && !AnyRacerNear()) return nullptr;
    Vector3 forward = transform()->forward(), right = transform()->right();
    Transform* ahead = nullptr;
    Transform* seen = nullptr;
    if (frontMatters || MayMeetRacer(origin, forward, forwardDistance))
        RacerHit(origin, forward, forwardDistance, somethingFront, ahead);
    // The lateral forward rays only tell whether something is in front: once known, or while
    // it cannot matter, not cast.
    bool lateral = !somethingFront && frontMatters;
    if (lateral) RacerHit(origin + right * forwardLateralDistance, forward, forwardDistance, somethingFront, seen);
    if (lateral && !somethingFront)
        RacerHit(origin - right * forwardLateralDistance, forward, forwardDistance, somethingFront, seen);
    return ahead;
}

// Without a racer ahead to start passing a side ray only counts when it meets a racer:
// avoidance steers from racers alone, and a wall beside holds back only an overtake not yet begun.
void OpponentControl::SenseSides(const Vector3& origin, bool racerAhead) {
    const bool wallsMatter = racerAhead && !overtakeNow;
    if (!wallsMatter && !AnyRacerNear()) return;
    Vector3 forward = transform()->forward(), right = transform()->right(), up = transform()->up();
    Transform* seen = nullptr;
    float push = 0.5f * avoidanceSensitivity;
    auto cast = [&](const Vector3& direction, float reach, bool& side) {
        return (wallsMatter || MayMeetRacer(origin, direction, reach)) && RacerHit(origin, direction, reach, side, seen);
    };
    if (cast(kAngledRight.About(up) * forward, angleDistance, somethingRight)) avoidanceSteer = -push;
    if (cast(kAngledLeft.About(up) * forward, angleDistance, somethingLeft)) avoidanceSteer = push;
    if (cast(right, sidewayDistance, somethingRight)) avoidanceSteer = -push;
    if (cast(-right, sidewayDistance, somethingLeft)) avoidanceSteer = push;
}

// Whether any ray of this sweep may meet a racer: while none may, the rays that look only for
// racers need not even be aimed.
bool OpponentControl::AnyRacerNear() const { return !skipIdleRays || reach_.any(); }

bool OpponentControl::MayMeetRacer(const Vector3& origin, const Vector3& direction, float reach) const {
    return !skipIdleRays || reach_.MayReach(origin, direction, reach);
}

// Something in front only counts for backing up, once the stuck clock reaches
// kStuckReverseTime. Before the next sweep replaces this one the clock gains at most the
// sweep interval and a frame or two, so a clock further off than that needs no lateral rays:
// they are three in ten of all rays cast and almost never hit.
bool OpponentControl::FrontMayMatter() const {
    float gainBeforeNextSweep = kSensorRepeat + 2 * Time::maximumDeltaTime();
    return stuckTimer + gainBeforeNextSweep >= kStuckReverseTime;
}

// ---- overtaking ----

void OpponentControl::OnCollisionEnter(const Collision& collision) {
    Transform* other = collision.transform();
    if (!other) return;
    Transform* root = other->root();
    if (root == transform()->root() || !root->gameObject()->GetComponent<Statistics>()) return;
    Vector3 toOther = root->position() - transform()->position();
    if (Vector3::Angle(transform()->forward(), toOther) >= 90) return;
    overtakeTarget = root;
    if (!overtakeNow) StartOvertake(root);
}

void OpponentControl::StartOvertake(Transform* racer) {
    overtakeTarget = racer;
    if (overtakeNow || !gameObject()->activeInHierarchy()) return;
    aiState = AiState::Overtaking;
    overtakeNow = true;
    StartCoroutine(Overtake());
}

Routine OpponentControl::Overtake() {
    while (overtakeNow) {
        overtakeCounter += Time::deltaTime();
        if (!StillRacing(overtakeTarget, overtakeRootHint_)) overtakeTarget = nullptr;
        if (!overtakeTarget || overtakeCounter > maxOvertakeTime || OvertakeOver()) {
            EndOvertake();
            co_return;
        }
        // Move to the side away from the racer being passed.
        avoidOffset = -overtakeStrength * SteerSide::OfPoint(*transform(), overtakeTarget->position());
        co_await NextFrame{};
    }
}

bool OpponentControl::OvertakeOver() const {
    Vector3 toOther = overtakeTarget->position() - transform()->position();
    float distance = toOther.magnitude();
    // Whether it is behind only matters between the two distances.
    if (!(distance > kPassedDistance) || distance > kLostDistance) return distance > kLostDistance;
    return BehindSide::Of(transform()->forward(), toOther);
}

void OpponentControl::EndOvertake() {
    overtakeNow = false;
    aiState = AiState::FollowingPath;
    overtakeCounter = 0;
}

// ---- stuck handling ----

void OpponentControl::Update() {
    if (!FindParts()) return;
    currentSpeed = bike_controller->currentSpeed();
    RaceManager* race = RaceManager::instance;
    if (!race || !race->raceStarted || stats->finishedRace || stats->knockedOut) return;
    float seconds = Time::deltaTime();
    // Both rules run every frame, so neither clock keeps a stale count past the other's respawn.
    bool stuck = CheckStuck(seconds);
    bool lost = CheckProgress(seconds);
    if (stuck || lost) RespawnAtLastNode(*race);
}

bool OpponentControl::CheckStuck(float seconds) {
    if (currentSpeed > kStuckSpeed) {
        stuckTimer = 0;
    } else {
        stuckTimer += seconds;
        if (stuckTimer >= kStuckReverseTime && !reverse && somethingFront) StartCoroutine(Reverse());
    }
    return stuckTimer >= respawnTime;
}

// A rider can keep moving and still get nowhere: circling a look-ahead point it cannot reach,
// or crawling along a barrier off the road while its look-ahead point creeps from node to
// node. Speed alone never calls that stuck; new nodes passed near the route do.
bool OpponentControl::CheckProgress(float seconds) {
    bool newNode = stats->currentNodeNumber != progressNode_;
    progressNode_ = stats->currentNodeNumber;
    if (newNode && DistanceFromRoute() <= offRouteDistance) {
        progressTimer = 0;
        return false;
    }
    progressTimer += seconds;
    return progressTimer >= progressTime;
}

float OpponentControl::DistanceFromRoute() const {
    auto* tracker = GetComponent<ProgressTracker>();
    if (!tracker || !tracker->circuit) return 0;
    RoutePoint point = tracker->progressPoint();
    Vector3 delta = transform()->position() - point.position;
    Vector3 across = delta - point.direction.normalized() * Vector3::Dot(delta, point.direction.normalized());
    return Vector3{across.x, 0, across.z}.magnitude();
}

void OpponentControl::RespawnAtLastNode(RaceManager& race) {
    stuckTimer = 0;
    progressTimer = 0;
    race.RespawnRacer(transform(), stats->lastPassedNode, kRespawnIgnoreTime);
}

Routine OpponentControl::Reverse() {
    reverse = true;
    while (true) {
        reverseTimer += Time::deltaTime();
        if (reverseTimer >= kReverseTime) break;
        co_await NextFrame{};
    }
    reverseTimer = 0;
    reverse = false;
}

// ---- nitro and brake zones ----

void OpponentControl::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("NitroTrigger")) return;
    // A zone is laid as several overlapping or touching pieces; the chance is per zone.
    bool sameZone = nitroTriggersInside_ > 0 || (leftNitroAt_ >= 0 && Time::time() - leftNitroAt_ <= kNitroZoneGap);
    ++nitroTriggersInside_;
    if (!sameZone) EnterNitroZone();
}

void OpponentControl::EnterNitroZone() {
    if (Random::value() > nitroProbability) return;
    if (!enabled() || !FindParts() || stats->knockedOut || bike_controller->usingNitro) return;
    bike_controller->usingNitro = true;
    Invoke(&OpponentControl::EndNitro, kNitroTime);
}

void OpponentControl::EndNitro() {
    if (bike_controller) bike_controller->usingNitro = false;
}

void OpponentControl::OnTriggerStay(Collider& other) {
    if (auto* zone = other.GetComponent<Brakezone>()) {
        brakezone = true;
        brakeSpeed = zone->targetSpeed;
    }
}

void OpponentControl::OnTriggerExit(Collider& other) {
    if (other.GetComponent<Brakezone>()) brakezone = false;
    if (other.CompareTag("NitroTrigger") && nitroTriggersInside_ > 0) {
        --nitroTriggersInside_;
        leftNitroAt_ = Time::time();
    }
}

// ---- wiring ----

OpponentControl* OpponentControl::AddTo(GameObject& racer) {
    auto* driver = racer.AddComponent<OpponentControl>();
    OpponentTemplate::ApplyTo(*driver, racer);
    return driver;
}

void OpponentControl::Install() {
    RacerDrivers::opponent.find = [](GameObject& racer) -> Component* { return racer.GetComponent<OpponentControl>(); };
    RacerDrivers::opponent.add = [](GameObject& racer) -> Component* { return AddTo(racer); };
    RacerDrivers::setDifficulty = [](Component& driver, AiDifficulty difficulty) {
        if (auto* opponent = dynamic_cast<OpponentControl*>(&driver)) opponent->SetDifficulty(difficulty);
    };
}

}  // namespace Tarvik
