#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Vector3.h"
#include "racing/ai/AiState.h"
#include "racing/ai/RiderTuning.h"
#include "racing/ai/SensorReach.h"
#include "racing/race/AiDifficulty.h"

#include <array>

class Collider;
class Transform;

namespace Tarvik {

class Motorbike_Controller;
class RaceManager;
class Statistics;

/// Drives a computer-controlled racer: steers for its look-ahead point with a slow wander,
/// slows for bends and spins, overtakes and avoids other racers seen by seven ray sensors,
/// backs up when stuck, fires nitro in nitro zones and obeys brake zones. Speeds are in the
/// bike's speed unit.
class OpponentControl : public Component {
public:
    AiDifficulty difficulty = AiDifficulty::Meduim;
    AiState aiState = AiState::FollowingPath;
    Statistics* stats = nullptr;
    Component* car_controller = nullptr;  ///< a car body; this game races bikes only
    Motorbike_Controller* bike_controller = nullptr;
    float accelerationSensitivity = 1.0f;  ///< throttle per speed unit below the wanted speed
    float accelerationWander = 0.1f;       ///< share of the throttle that fluctuates
    float accelerationFluctationRate = 0.5f;
    float brakeSensitivity = 1.0f;  ///< throttle per speed unit above the wanted speed
    float steerSensitivity = 0.01f;  ///< steering per degree of target angle
    float avoidanceSensitivity = 0.1f;
    float maxWanderDistance = 3.0f;  ///< m either side of the route
    float wanderRate = 0.1f;
    float cautionSpeed = 0.3f;  ///< share of top speed kept in the sharpest bend
    float overtakeStrength = 1.5f;  ///< m sideways while overtaking
    float nitroProbability = 0.5f;
    float cautionAngle = 45;   ///< degrees of bend or spin for full caution
    float cautionAmount = 30;  ///< degrees of caution per rad/s of spin
    float maxOvertakeTime = 5.0f;  ///< s
    bool randomBehaviour = true;
    float forwardDistance = 18;        ///< m
    float forwardLateralDistance = 1.5f;  ///< m
    float sidewayDistance = 2.5f;      ///< m
    float angleDistance = 8;           ///< m
    float sensorHeight = 0;            ///< m above the racer's position
    float respawnTime = 10.0f;         ///< s stuck before a respawn
    float progressTime = 10.0f;        ///< s without passing a new route node before a respawn
    float offRouteDistance = 10.0f;    ///< m beside the route beyond which nodes passed are no progress
    float topSpeedShare = 1.0f;        ///< share of the bike's top speed it aims for
    /// Speed and bend caution per difficulty (Easy, Meduim, Hard), applied with the difficulty.
    std::array<RiderTuning, 3> difficultyTuning{};
    Transform* target = nullptr;          ///< runtime: the look-ahead point
    Transform* overtakeTarget = nullptr;  ///< runtime: the racer being passed
    Vector3 offsetTargetPos;  ///< runtime: where it steers (world)
    Vector3 steerVector;      ///< runtime: the same in the bike's space
    Vector3 lastStuckPos;
    float newSteer = 0;
    float avoidanceSteer = 0;
    float avoidOffset = 0;  ///< runtime: m sideways while overtaking
    float randomValue = 0;  ///< runtime: this racer's noise seed, 0..100
    float requiredSpeed = 0;
    float aproachingAngle = 0, spinningAngle = 0;  ///< runtime: degrees
    float cautionRequired = 0;
    float throttleSensitvity = 0;
    float throttle = 0;     ///< runtime: -1..1, negative brakes
    float targetAngle = 0;  ///< runtime: degrees
    float stuckTimer = 0, reverseTimer = 0;  ///< runtime: s
    float progressTimer = 0;  ///< runtime: s since the racer last passed a new route node
    float topSpeed = 0;
    float currentSpeed = 0;
    float brakeSpeed = 50;  ///< cap inside a brake zone or once knocked out
    float overtakeCounter = 0;  ///< runtime: s
    bool overtakeNow = false, reverse = false;
    /// runtime: the centre ray saw something ahead, or, while the rider has been stuck long
    /// enough for backing up to be near, any of the three forward rays did; short of that the
    /// centre ray looks only while another racer may be within its reach
    bool somethingFront = false;
    /// runtime: a ray on that side saw something; without a racer ahead, or while already
    /// overtaking, those rays look only while another racer may be within their reach
    bool somethingLeft = false, somethingRight = false;
    /// Leaves out the rays whose answer can change nothing (same decisions, fewer rays);
    /// false casts every ray, as a check.
    bool skipIdleRays = true;
    bool brakezone = false;

    /// Sets the tuning of `_difficulty`; Custom keeps the template's own.
    void SetDifficulty(AiDifficulty _difficulty);
    /// Writes the bike's inputs: motor 0..1, brake from a negative value, steer -1..1.
    void FeedInput(float motor, float brake, float steer);
    /// Casts the sensor rays (every 0.1 s once running): the two lateral forward ones only
    /// while the rider is near backing up, when nothing is straight ahead; the others only
    /// where what they may meet can matter (see skipIdleRays).
    void Sensors();

    /// Makes the race manager add and find this driver on opponents, and hand them their
    /// difficulty. Run once per race world (a reset of static state forgets it).
    static void Install();
    /// Adds a driver to `racer` with the settings this game's bikes ride with.
    static OpponentControl* AddTo(GameObject& racer);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool FindParts();
    float WantedSpeed(const Vector3& forward);
    bool OffTheRoad() const;
    float SidewaysOffset(float now) const;
    float Throttle(float now);
    float Steering(const Vector3& forward);
    bool CheckStuck(float seconds);
    bool CheckProgress(float seconds);
    float DistanceFromRoute() const;
    void RespawnAtLastNode(RaceManager& race);
    void StartOvertake(Transform* racer);
    Routine Overtake();
    bool OvertakeOver() const;
    void EndOvertake();
    Routine Reverse();
    void EnterNitroZone();
    void EndNitro();
    bool FrontMayMatter() const;
    Transform* SenseAhead(const Vector3& origin);
    void SenseSides(const Vector3& origin, bool racerAhead);
    bool AnyRacerNear() const;
    bool MayMeetRacer(const Vector3& origin, const Vector3& direction, float reach) const;
    bool RacerHit(const Vector3& origin, const Vector3& direction, float reach, bool& any, Transform*& racer) const;

    float Noise(Mathf::PerlinRow& row, float x) const;

    mutable Mathf::PerlinRow wanderNoise_, throttleNoise_;  // both along randomValue's row
    SensorReach reach_;  // the other racers near this sweep's rays
    int progressNode_ = -1;  // the route node it was heading for when the progress clock last reset
    int nitroTriggersInside_ = 0;  // pieces of one zone overlap: one draw per zone
    float leftNitroAt_ = -1;
    size_t overtakeRootHint_ = 0;  // where among the roots the racer being passed was last found
};

}  // namespace Tarvik
