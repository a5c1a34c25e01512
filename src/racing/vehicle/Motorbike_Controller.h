#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"
#include "racing/vehicle/SpeedUnit.h"

#include <vector>

class AudioSource;
class Rigidbody;
class Transform;
class WheelCollider;

namespace Tarvik {

class Wheels;

/// Drives one bike on two wheel colliders (front, rear). A driver writes the inputs every
/// frame; the bike answers only while `controllable`. Speeds are in `_speedUnit`.
class Motorbike_Controller : public Component {
public:
    SpeedUnit _speedUnit = SpeedUnit::MPH;
    Transform* frontWheelTransform = nullptr;
    Transform* rearWheelTransform = nullptr;
    std::vector<Transform*> wheeltransformList;  ///< runtime: [front, rear] models
    WheelCollider* frontWheelCollider = nullptr;
    WheelCollider* rearWheelCollider = nullptr;
    std::vector<WheelCollider*> wheelcolliderList;  ///< runtime: [front, rear]
    std::vector<Wheels*> wheelsComponent;           ///< runtime: Wheels of [front, rear]
    float forwardSlipLimit = 0.4f;
    float sidewaySlipLimit = 0.35f;
    float engineTorque = 1000;  ///< N·m on the rear wheel at full throttle
    float brakeTorque = 1000;   ///< N·m on the rear wheel at full brake
    float maxSteerAngle = 30;   ///< degrees at standstill
    float topSpeed = 150;
    float boost = 2000;  ///< N forward while accelerating under the limit
    float currentSteerAngle = 0;
    float brakeForce = 8000;  ///< N backwards while braking
    int numberOfGears = 6;
    int currentGear = 1;
    std::vector<float> gearSpeeds;
    Rigidbody* rigid = nullptr;
    Vector3 centerOfMass;
    float downforce = 100;  ///< N per m/s of speed
    float leanAmount = 60;
    float maxLeanAngle = 40;  ///< degrees
    float leanDamping = 2.5f;
    float steerHelper = 0.5f;
    float traction = 0.5f;
    float lean = 0;  ///< runtime: degrees
    AudioSource* engineAudioSource = nullptr;
    AudioSource* nitroAudioSource = nullptr;
    AudioClip engineSound;
    AudioClip nitroSound;
    std::vector<AudioClip> crashSounds;
    bool controllable = false;
    bool enableSlipstream = false;
    bool enableNitro = false;
    bool usingNitro = false;
    bool onPenaltySurface = false;
    GameObject* chassis = nullptr;
    GameObject* handlebars = nullptr;
    GameObject* brakelightGroup = nullptr;
    float speedLimit = 0;
    Vector3 velocityDir;  ///< runtime: velocity in the bike's own axes (m/s)
    float currentRotation = 0;  ///< runtime: heading in the previous step (degrees)
    float topspeedCache = 0;
    float slipstreamRayHeight = 0;  ///< m
    float slipstreamRayLength = 20;  ///< m
    float slipstreamStrength = 2.5f;  ///< m/s²
    float nitroStrength = 5;  ///< m/s²
    float addedNitroSpeed = 25;
    float nitroRegenerationRate = 0.1f;  ///< per second
    float nitroDepletionRate = 0.25f;    ///< per second
    float nitroCapacity = 1.0f;
    float nitroAddedSpeed = 20;
    float nitroTopSpeed = 0;
    GameObject* nitroGroup = nullptr;
    float sensitivityFactor = 2.1f;
    int minSpeedToBlur = 150;
    float motorInput = 0;  ///< throttle 0..1
    float brakeInput = 0;  ///< brake 0..1

    EventHandler OnEndReversing, OnEndTiltLeft, OnEndTiltRight, OnEndHighSpeed;
    EventHandler OnReversing, OnTiltLeft, OnTiltRight, OnHighSpeed;

    /// The speed in `_speedUnit`, as measured in the latest frame.
    float currentSpeed() const { return currentSpeedR_; }
    /// Writes the speed, raising OnHighSpeed / OnEndHighSpeed when it crosses 100.
    void setCurrentSpeed(float value);
    /// True while the bike rolls backwards under the brake.
    bool reversing() const { return reversingR_; }
    /// Writes the reversing state, raising OnReversing / OnEndReversing on a change.
    void setReversing(bool value);
    /// Steering −1..1.
    float steerInput() const { return steerInputR_; }
    /// Writes the steering, raising the tilt events on every qualifying write.
    void setSteerInput(float value);

    /// Speed units per m/s of the bike's unit.
    float unitFactor() const { return SpeedFactor(_speedUnit); }
    /// Fills `gearSpeeds` from `topSpeed` and `numberOfGears` and puts the bike in gear 1.
    void SetupGears();

    /// The bike on `racer`'s object, if any (null once it is gone).
    static Motorbike_Controller* On(const Transform& racer);

    /// A remembered answer of On(racer), asked again only once a bike came or went.
    struct Lookup {
        /// On(racer), from memory while no bike was added or removed since it was last asked.
        Motorbike_Controller* Of(const Transform& racer);

    private:
        const Transform* racer_ = nullptr;
        unsigned version_ = 0;
        Motorbike_Controller* bike_ = nullptr;
    };
    /// transform()->eulerAngleY(): the world heading in degrees (0..360), worked out once per pose.
    float heading() const;
    /// transform()->eulerAngles(): world Euler degrees (each 0..360), worked out once per pose.
    Vector3 poseAngles() const;
    /// True when the world roll (poseAngles().z) is surely within 45 degrees of upright, told
    /// without reading it back; false says nothing.
    bool SurelyUpright() const;

    void NotifyHighSpeed() { OnHighSpeed.Raise(); }
    void NotifyEndHighSpeed() { OnEndHighSpeed.Raise(); }
    void NotifyReversing() { OnReversing.Raise(); }
    void NotifyEndReversing() { OnEndReversing.Raise(); }
    void NotifyTiltLeft() { OnTiltLeft.Raise(); }
    void NotifyEndTiltLeft() { OnEndTiltLeft.Raise(); }
    void NotifyTiltRight() { OnTiltRight.Raise(); }
    void NotifyEndTiltRight() { OnEndTiltRight.Raise(); }

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void SetupBody();
    void SetupWheels();
    void SetupSound();
    void SetupEffects();
    void ShiftGears();
    void EngineSound();
    void WheelSlip();
    void SpinWheels(float seconds);
    void WheelModels(float seconds);
    void TurnHandlebars(const Quaternion& turn);
    void MeasureSpeed();
    void Ride(float seconds);
    void Steer();
    void Brake(const Vector3& forward);
    void SteerHelper();
    void UpdateReversing();
    void Slipstream(const Vector3& forward);
    void Nitro(float seconds, const Vector3& forward);
    void LimitSpeed();
    void Downforce();
    void Lean(float seconds);
    void ShowLean(Transform& body);
    void Upright();
    void FindDrawnParts();
    bool BothWheelsGrounded() const;
    bool OtherBikeNear(const Vector3& origin, const Vector3& direction, float length) const;
    void MeasureBody();

    float currentSpeedR_ = 0;
    float steerInputR_ = 0;
    bool reversingR_ = false;
    float wheelSpin_[2] = {0, 0};  // degrees of the visible wheels about their axles
    // Several parts read the angles each frame while the pose stands still between physics
    // steps: the angles of the pose last read, keyed by its exact bits.
    mutable Quaternion anglesOf_{0, 0, 0, 0};
    mutable Vector3 angles_;
    mutable bool rollRead_ = false;  // angles_.z is the pose's too
    const Vector3& PitchAndHeading() const;  // poseAngles() with z left unread
    Quaternion chassisRollOnly_{0, 0, 0, 0};  // the chassis pose last set with no heading
    std::vector<Component*> nitroFlames_;  // scratch of Nitro: no allocation per step
    float bodyReach_ = 5.0f;  // m from the origin that the body's shapes can reach; safe before Start
    Vector3 bodyCentre_;      // local centre of a body of one box, and the m it reaches from there
    float bodyRadius_ = 0;    // (0: not measured so)
    Vector3 bodyHalf_;        // that box's half extents in m, with slack
    bool BodyMayMeet(const Vector3& origin, const Vector3& direction, float length) const;
    // Parts that only change what is drawn: unposed while nothing renders. Not before Start.
    bool chassisDrawnOnly_ = false, modelsDrawnOnly_ = false;
};

}  // namespace Tarvik
