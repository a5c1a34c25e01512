#include "racing/vehicle/Motorbike_Controller.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "racing/sound/SoundManager.h"
#include "racing/vehicle/DrawnOnly.h"
#include "racing/vehicle/EffectEmitter.h"
#include "racing/vehicle/PoseAngles.h"
#include "racing/vehicle/Wheels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tarvik {

namespace {
bool NearZero(float v) { return v > -0.1f && v < 0.1f; }
std::vector<Motorbike_Controller*>& Bikes() {
    static std::vector<Motorbike_Controller*> bikes;
    return bikes;
}
// Changes whenever the list does; 0 is never current, so a fresh lookup always asks.
unsigned bikesVersion = 1;
void BikesChanged() { bikesVersion = bikesVersion == ~0u ? 1 : bikesVersion + 1; }
// Farther than this (m) from a bike's origin, no ray touches a body of shapes not measured.
constexpr float kBikeReach = 5.0f;
// No bike's body reaches farther (m) than this: the largest reach any bike was given.
float largestReach = kBikeReach;
void Reaches(float reach) {
    if (reach > largestReach) largestReach = reach;
}
const bool registered = StaticState::Register([] {
    Bikes().clear();
    BikesChanged();
    largestReach = kBikeReach;
});
// Slack (m) on a measured body's reach, for the collision margin round its shapes.
constexpr float kReachSlack = 0.1f;

bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof(Quaternion)) == 0; }

// Transform::InverseTransformDirection's sum, inlined here so that a caller wanting one axis
// of it pays for that axis alone.
Vector3 IntoBody(const Quaternion& pose, const Vector3& direction) {
    return Quaternion{-pose.x, -pose.y, -pose.z, pose.w} * direction;
}

// Whether a ball of `reach` m about `point` touches the probe from `origin` along the unit
// `direction` for `length` m.
bool NearProbe(const Vector3& point, float reach, const Vector3& origin, const Vector3& direction, float length) {
    Vector3 offset = point - origin;
    float along = Mathf::Clamp(Vector3::Dot(offset, direction), 0.0f, length);
    return (offset - direction * along).sqrMagnitude() <= reach * reach;
}

float LargestScale(const Transform& transform) {
    Vector3 scale = transform.lossyScale();
    return Mathf::Max(Mathf::Abs(scale.x), Mathf::Max(Mathf::Abs(scale.y), Mathf::Abs(scale.z)));
}
}  // namespace

void Motorbike_Controller::Awake() {
    Bikes().push_back(this);
    BikesChanged();
}

void Motorbike_Controller::OnDestroy() {
    std::erase(Bikes(), this);
    BikesChanged();
}

Motorbike_Controller* Motorbike_Controller::On(const Transform& racer) {
    for (Motorbike_Controller* bike : Bikes())
        if (bike->transform() == &racer) return bike;
    return nullptr;
}

Motorbike_Controller* Motorbike_Controller::Lookup::Of(const Transform& racer) {
    if (&racer != racer_ || version_ != bikesVersion) {
        racer_ = &racer;
        version_ = bikesVersion;
        bike_ = On(racer);
    }
    return bike_;
}

float Motorbike_Controller::heading() const { return PitchAndHeading().y; }

// The roll is read back only when asked for: most frames only the heading and pitch are.
Vector3 Motorbike_Controller::poseAngles() const {
    PitchAndHeading();
    if (!rollRead_) {
        angles_.z = anglesOf_.eulerAngleZ();
        rollRead_ = true;
    }
    return angles_;
}

const Vector3& Motorbike_Controller::PitchAndHeading() const {
    Quaternion pose = transform()->rotation();
    if (!SameBits(pose, anglesOf_)) {
        anglesOf_ = pose;
        angles_.z = 0;
        pose.eulerAnglesXY(angles_.x, angles_.y);
        rollRead_ = false;
    }
    return angles_;
}

bool Motorbike_Controller::SurelyUpright() const {
    // The roll's matrix terms as its read-back takes them, well away from straight up or down
    // (where the read-back reads them otherwise): within 45 degrees of upright.
    Quaternion q = transform()->rotation();
    double x = q.x, y = q.y, z = q.z, w = q.w;
    if (std::abs(2 * (y * z - w * x)) > 0.99) return false;
    double sine = 2 * (x * y + w * z), cosine = 1 - 2 * (x * x + z * z);
    return cosine > 0 && std::abs(sine) < cosine;
}

void Motorbike_Controller::setCurrentSpeed(float value) {
    float previous = currentSpeedR_;
    currentSpeedR_ = value;
    if (value >= 100 && previous < 100) NotifyHighSpeed();
    if (value < 100 && previous >= 100) NotifyEndHighSpeed();
}

void Motorbike_Controller::setReversing(bool value) {
    if (value == reversingR_) return;
    reversingR_ = value;
    if (value) NotifyReversing();
    else NotifyEndReversing();
}

void Motorbike_Controller::setSteerInput(float value) {
    float previous = steerInputR_;
    steerInputR_ = value;
    if (value >= 0.3f) NotifyTiltRight();
    if (NearZero(value) && NearZero(previous)) NotifyEndTiltRight();
    if (value <= -0.3f) NotifyTiltLeft();
    if (NearZero(value)) NotifyEndTiltLeft();
}

void Motorbike_Controller::SetupGears() {
    if (numberOfGears < 2) {
        Debug::LogError("Bike '{}' has {} gears; a bike needs at least 2, so it rides with 2", name(),
                        numberOfGears);
        numberOfGears = 2;
    }
    gearSpeeds.assign(static_cast<size_t>(numberOfGears), 0.0f);
    for (int i = 0; i < numberOfGears; ++i)
        gearSpeeds[static_cast<size_t>(i)] = topSpeed * static_cast<float>(i) / static_cast<float>(numberOfGears);
    gearSpeeds.back() = topSpeed + 60;
    currentGear = 1;
}

void Motorbike_Controller::Start() {
    SetupBody();
    SetupWheels();
    SetupGears();
    SetupSound();
    topspeedCache = speedLimit = topSpeed;
    nitroTopSpeed = nitroAddedSpeed + topSpeed;
    SetupEffects();
    FindDrawnParts();
}

// Which of the parts posed each step only change what is drawn (then a run with no renderer
// leaves them): a part below the bike holding nothing but models.
void Motorbike_Controller::FindDrawnParts() {
    auto drawnOnly = [this](const Transform* part) {
        return !part || (part != transform() && part->IsChildOf(transform()) && DrawnOnly::Holds(*part));
    };
    chassisDrawnOnly_ = chassis && drawnOnly(chassis->transform());
    modelsDrawnOnly_ = drawnOnly(handlebars ? handlebars->transform() : nullptr);
    for (const Transform* model : wheeltransformList) modelsDrawnOnly_ = modelsDrawnOnly_ && drawnOnly(model);
}

void Motorbike_Controller::SetupBody() {
    rigid = GetComponent<Rigidbody>();
    if (!rigid) {
        Debug::LogError("Bike '{}' has no rigid body: it cannot ride", name());
        return;
    }
    rigid->setCenterOfMass(centerOfMass);
    rigid->setConstraints(FreezeRotationZ);
    rigid->setDrag(0.01f);
    rigid->setAngularDrag(0);
    rigid->setMaxAngularVelocity(2.0f);
    MeasureBody();
}

// How far from the origin any of the body's boxes can reach, whichever way the bike turns; and
// for a body of one box on the bike itself, how far from that box's centre.
void Motorbike_Controller::MeasureBody() {
    float reach = 0;
    Vector3 origin = transform()->position();
    std::vector<Collider*> colliders = GetComponentsInChildren<Collider>(true);
    bodyCentre_ = Vector3::zero();
    bodyRadius_ = 0;
    for (const Collider* collider : colliders) {
        const auto* box = dynamic_cast<const BoxCollider*>(collider);
        if (!box) {
            bodyReach_ = kBikeReach;
            Reaches(bodyReach_);
            return;
        }
        const Transform* at = box->transform();
        float halfDiagonal = LargestScale(*at) * 0.5f * box->size().magnitude();
        reach = Mathf::Max(reach, Vector3::Distance(at->position(), origin) +
                                      LargestScale(*at) * box->center().magnitude() + halfDiagonal);
        if (colliders.size() == 1 && at == transform()) {
            bodyCentre_ = box->center();
            bodyRadius_ = halfDiagonal + kReachSlack;
            Vector3 scale = at->lossyScale();
            Vector3 half = Vector3::Scale(box->size(), {Mathf::Abs(scale.x), Mathf::Abs(scale.y), Mathf::Abs(scale.z)}) * 0.5f;
            bodyHalf_ = half + Vector3::one() * kReachSlack;
        }
    }
    bodyReach_ = reach + kReachSlack;
    Reaches(bodyReach_);
}

void Motorbike_Controller::SetupWheels() {
    wheeltransformList = {frontWheelTransform, rearWheelTransform};
    wheelcolliderList.clear();
    wheelsComponent.clear();
    for (WheelCollider* wheel : {frontWheelCollider, rearWheelCollider}) {
        if (!wheel) {
            Debug::LogError("Bike '{}' is missing a wheel collider", name());
            continue;
        }
        wheel->mass = 150;
        wheel->suspensionSpring.spring = 60000;
        wheel->suspensionSpring.damper = 4500;
        wheel->wheelDampingRate = 1.0f;
        wheelcolliderList.push_back(wheel);
        wheelsComponent.push_back(wheel->GetComponent<Wheels>());
    }
}

void Motorbike_Controller::SetupSound() {
    if (engineAudioSource) {
        engineAudioSource->clip = engineSound;
        engineAudioSource->loop = true;
        engineAudioSource->spatialBlend = 1.0f;
        engineAudioSource->minDistance = 3;
        engineAudioSource->Play();
    }
    if (nitroAudioSource) {
        nitroAudioSource->clip = nitroSound;
        nitroAudioSource->loop = true;
        nitroAudioSource->spatialBlend = 1.0f;
        nitroAudioSource->minDistance = 3;
        nitroAudioSource->Stop();
    }
}

void Motorbike_Controller::SetupEffects() {
    if (brakelightGroup) brakelightGroup->SetActive(false);
    if (!nitroGroup) return;
    nitroGroup->SetActive(true);
    for (EffectEmitter* emitter : nitroGroup->GetComponentsInChildren<EffectEmitter>(true)) emitter->emission = false;
}

void Motorbike_Controller::Update() {
    ShiftGears();
    EngineSound();
    WheelSlip();
    if (!modelsDrawnOnly_ || !DrawnOnly::Unseen()) WheelModels(Time::deltaTime());
    MeasureSpeed();
}

void Motorbike_Controller::ShiftGears() {
    if (gearSpeeds.size() < 2) return;
    // Shift up only while a higher gear exists: nitro or a crash can push the speed past the
    // last gear's limit.
    bool higherGear = currentGear + 1 < static_cast<int>(gearSpeeds.size());
    bool rollingForward = rearWheelCollider && rearWheelCollider->rpm() > 0;
    if (higherGear && currentSpeed() >= gearSpeeds[static_cast<size_t>(currentGear)] && rollingForward)
        ++currentGear;
    if (currentGear > 1 && currentSpeed() < gearSpeeds[static_cast<size_t>(currentGear - 1)]) --currentGear;
}

void Motorbike_Controller::EngineSound() {
    if (!engineAudioSource || gearSpeeds.empty()) return;
    float pitch = currentSpeed() / gearSpeeds[static_cast<size_t>(currentGear)] + 1.5f;
    engineAudioSource->pitch = Mathf::MoveTowards(engineAudioSource->pitch, pitch, 0.1f);
    engineAudioSource->volume = Mathf::MoveTowards(engineAudioSource->volume, Mathf::Abs(motorInput) + 0.75f, 0.05f);
}

void Motorbike_Controller::WheelSlip() {
    size_t count = std::min(wheelcolliderList.size(), wheelsComponent.size());
    WheelHit hit;  // one for both wheels: each grounded one overwrites all of it
    for (size_t i = 0; i < count; ++i) {
        Wheels* wheels = wheelsComponent[i];
        if (!wheels) continue;
        bool grounded = wheelcolliderList[i]->GetGroundHit(hit);
        wheels->shouldEmit = grounded && (Mathf::Abs(hit.forwardSlip) >= forwardSlipLimit ||
                                          Mathf::Abs(hit.sidewaysSlip) >= sidewaySlipLimit);
    }
}

// The physics step turns the wheels too, but only the frame's pose is ever seen: the step adds
// its spin and the frame puts the models where the sum says.
void Motorbike_Controller::SpinWheels(float seconds) {
    WheelCollider* colliders[2] = {frontWheelCollider, rearWheelCollider};
    for (int i = 0; i < 2; ++i)
        if (colliders[i]) wheelSpin_[i] = Mathf::Repeat(wheelSpin_[i] + colliders[i]->rpm() / 60 * 360 * seconds, 360);
}

void Motorbike_Controller::WheelModels(float seconds) {
    SpinWheels(seconds);
    WheelCollider* colliders[2] = {frontWheelCollider, rearWheelCollider};
    // Steer, then roll: Euler(spin, steer, 0) as two turns, the steering one shared with the bars.
    Quaternion turn = Quaternion::AngleAxis(frontWheelCollider ? frontWheelCollider->steerAngle : 0.0f, Vector3::up());
    for (int i = 0; i < 2; ++i) {
        Transform* model = wheeltransformList.size() > static_cast<size_t>(i) ? wheeltransformList[i] : nullptr;
        if (!model || !colliders[i]) continue;
        Quaternion roll = Quaternion::AngleAxis(wheelSpin_[i], Vector3::right());
        model->setLocalRotation(i == 0 ? turn * roll : roll);
    }
    if (handlebars && frontWheelCollider) TurnHandlebars(turn);
}

// The bars face where the front wheel's mount faces, turned by the steering. With the bars'
// holder (the leaning chassis) and the mount on one parent, the parent's own turn cancels out:
// two local rotations give the bars' local one, and neither world rotation need be worked out.
void Motorbike_Controller::TurnHandlebars(const Quaternion& turn) {
    Transform* bars = handlebars->transform();
    const Transform* mount = frontWheelCollider->transform();
    const Transform* holder = bars->parent();
    if (!holder || holder->parent() != mount->parent()) {
        bars->setRotation(mount->rotation() * turn);
        return;
    }
    Quaternion held = holder->localRotation();  // unit: the inverse is the conjugate
    bars->setLocalRotation(Quaternion{-held.x, -held.y, -held.z, held.w} * mount->localRotation() * turn);
}

void Motorbike_Controller::MeasureSpeed() {
    if (!rigid) return;
    // Written once, already rounded: writing the raw value first would raise the high-speed
    // event and its end in one frame whenever rounding moves the speed back across 100.
    float speed = rigid->velocity().magnitude() * unitFactor();
    setCurrentSpeed(Mathf::Abs(static_cast<float>(Mathf::RoundToInt(speed))));
}

void Motorbike_Controller::FixedUpdate() {
    if (!rigid || !frontWheelCollider || !rearWheelCollider) return;
    float seconds = Time::fixedDeltaTime();
    if (controllable) Ride(seconds);
    LimitSpeed();
    if (!modelsDrawnOnly_ || !DrawnOnly::Unseen()) SpinWheels(Time::deltaTime());
    Downforce();
    Lean(seconds);
    velocityDir = IntoBody(transform()->rotation(), rigid->velocity());
}

void Motorbike_Controller::Ride(float seconds) {
    if (currentSpeed() <= speedLimit)
        rearWheelCollider->motorTorque = reversing() ? -engineTorque * brakeInput : engineTorque * motorInput;
    Steer();
    // No step of the ride turns the bike itself: one forward serves them all.
    const Vector3 forward = transform()->forward();
    Brake(forward);
    SteerHelper();
    rearWheelCollider->sidewaysFriction.stiffness = traction + 1;
    UpdateReversing();
    if (currentSpeed() < speedLimit && motorInput > 0) rigid->AddForce(forward * boost);
    if (enableSlipstream) Slipstream(forward);
    if (enableNitro) Nitro(seconds, forward);
}

void Motorbike_Controller::Steer() {
    currentSteerAngle = Mathf::Lerp(maxSteerAngle, maxSteerAngle * 0.5f, currentSpeed() / (topSpeed * 3));
    float angle = currentSteerAngle * steerInput() / sensitivityFactor;
    frontWheelCollider->steerAngle = Mathf::Clamp(angle, -maxSteerAngle, maxSteerAngle);
}

void Motorbike_Controller::Brake(const Vector3& forward) {
    if (!reversing() && brakeInput > 0) {
        rigid->AddForce(-forward * brakeForce);
        rearWheelCollider->brakeTorque = brakeTorque * brakeInput;
        rearWheelCollider->motorTorque = 0;
    } else {
        rearWheelCollider->brakeTorque = 0;
        frontWheelCollider->brakeTorque = 0;
    }
    if (motorInput == 0 && brakeInput == 0 && rigid->velocity().magnitude() > 1) {
        float direction = velocityDir.z >= 0.01f ? -1.0f : 1.0f;
        rigid->AddForce(forward * (250 * direction));
    }
    // Lit while braking too, which is what a rider behind expects to see.
    if (brakelightGroup) {
        bool lit = motorInput < 0 || brakeInput > 0;
        if (brakelightGroup->activeSelf() != lit) brakelightGroup->SetActive(lit);
    }
}

bool Motorbike_Controller::BothWheelsGrounded() const {
    WheelHit hit;  // one for both: only each normal is read, before the next overwrites it
    return frontWheelCollider->GetGroundHit(hit) && hit.normal != Vector3::zero() &&
           rearWheelCollider->GetGroundHit(hit) && hit.normal != Vector3::zero();
}

void Motorbike_Controller::SteerHelper() {
    if (!BothWheelsGrounded()) return;
    float heading = this->heading();
    float change = heading - currentRotation;
    if (Mathf::Abs(change) < 10) {
        rigid->setVelocity(PoseAngles::TurnAboutUp(change * steerHelper, rigid->velocity()));
    }
    currentRotation = heading;
}

void Motorbike_Controller::UpdateReversing() {
    if (brakeInput > 0 && velocityDir.z <= 0.01f) {
        setReversing(true);
        speedLimit = 10;
    } else {
        setReversing(false);
        speedLimit = topSpeed;
    }
}

// True unless no other bike's body can lie within reach of the probe: then the probe would find
// no racer whatever it hit, and the ray need not be cast.
bool Motorbike_Controller::OtherBikeNear(const Vector3& origin, const Vector3& direction, float length) const {
    // Most bikes are farther from the probe's start than its length and the largest reach
    // together: then no point of the probe is near, told without the projection. The slack is
    // far above any rounding, so this never turns away a bike the exact test would take.
    float reach = (length + largestReach) * 1.001f + 0.01f, bound = reach * reach;
    // Farther than that along one ground axis (with slack over the square's rounding) is
    // farther in all three: told in one compare of each.
    float apart = reach * 1.001f;
    for (const Motorbike_Controller* bike : Bikes()) {
        if (bike == this) continue;
        const Transform* other = bike->transform();
        if (other->parent()) return true;  // its body may sit anywhere under its root: cast
        const Vector3 at = other->position();
        if (Mathf::Abs(at.x - origin.x) > apart || Mathf::Abs(at.z - origin.z) > apart) continue;
        if ((at - origin).sqrMagnitude() > bound || !NearProbe(at, bike->bodyReach_, origin, direction, length)) continue;
        if (bike->BodyMayMeet(origin, direction, length)) return true;
    }
    return false;
}

// Close to the origin: the box's own centre tells more, and costs a turn to find; the box itself,
// grown by the slack on every side and along the probe too, tells a bike beside the probe's
// line from one on it. Out of line, as few bikes come this far.
[[gnu::noinline]] bool Motorbike_Controller::BodyMayMeet(const Vector3& origin, const Vector3& direction,
                                                         float length) const {
    if (bodyRadius_ <= 0) return true;
    // A root's TransformPoint, within rounding: far inside the slack.
    const Transform* root = transform();
    const Quaternion pose = root->rotation();
    const Vector3 centre = root->position() + pose * Vector3::Scale(root->localScale(), bodyCentre_);
    if (!NearProbe(centre, bodyRadius_, origin, direction, length)) return false;
    const Vector3 start = IntoBody(pose, origin - centre), along = IntoBody(pose, direction);
    const float starts[3] = {start.x, start.y, start.z}, steps[3] = {along.x, along.y, along.z};
    const float halves[3] = {bodyHalf_.x, bodyHalf_.y, bodyHalf_.z};
    float from = -kReachSlack, to = length + kReachSlack;
    for (int axis = 0; axis < 3; ++axis) {
        float p = starts[axis], d = steps[axis], h = halves[axis];
        if (Mathf::Abs(d) < 1e-6f) {
            if (Mathf::Abs(p) > h) return false;
            continue;
        }
        float t1 = (-h - p) / d, t2 = (h - p) / d;
        from = Mathf::Max(from, Mathf::Min(t1, t2));
        to = Mathf::Min(to, Mathf::Max(t1, t2));
        if (from > to) return false;
    }
    return true;
}

void Motorbike_Controller::Slipstream(const Vector3& forward) {
    if (currentSpeed() <= 40 || motorInput <= 0) return;
    Vector3 origin = transform()->position() + Vector3::up() * slipstreamRayHeight;
    if (!OtherBikeNear(origin, forward, slipstreamRayLength)) return;
    RaycastHit hit;
    // Trigger volumes on the road (nitro and brake zones, gates) are not in the air's way, nor the
    // road itself.
    static const int mask = Physics::kDefaultRaycastLayers & ~(1 << LayerMask::kIgnoreCollision) &
                            ~LayerMask::GetMask("Track");
    if (!Physics::Raycast(origin, forward, hit, slipstreamRayLength, mask, rigid)) return;
    Transform* other = hit.transform();
    if (!other || other->root() == transform()->root()) return;
    // Another racer's bike: its root drives with a controller of its own.
    if (!other->root()->GetComponent<Motorbike_Controller>()) return;
    rigid->AddForce(forward * slipstreamStrength, ForceMode::Acceleration);
}

void Motorbike_Controller::Nitro(float seconds, const Vector3& forward) {
    bool burning = usingNitro && nitroCapacity > 0 && motorInput > 0;
    float ease = 2 * seconds;
    if (burning) {
        topSpeed = nitroTopSpeed;
        nitroCapacity = Mathf::MoveTowards(nitroCapacity, 0, nitroDepletionRate * seconds);
        rigid->AddForce(forward * nitroStrength, ForceMode::Acceleration);
        if (nitroAudioSource) {
            if (!nitroAudioSource->isPlaying()) nitroAudioSource->Play();
            nitroAudioSource->volume = Mathf::Lerp(nitroAudioSource->volume, 1.0f, ease);
            nitroAudioSource->pitch = Mathf::Lerp(nitroAudioSource->pitch, 1.5f, ease);
        }
        if (nitroGroup) {
            // Found again every step (flames may come and go), into a list kept for it.
            nitroFlames_.clear();
            nitroGroup->FindComponentsInChildren(&runtime_detail::Is<EffectEmitter>, false, nitroFlames_);
            for (Component* flame : nitroFlames_) static_cast<EffectEmitter*>(flame)->Emit(1);
        }
        return;
    }
    if (nitroAudioSource) {
        nitroAudioSource->volume = Mathf::Lerp(nitroAudioSource->volume, 0.0f, ease);
        nitroAudioSource->pitch = Mathf::Lerp(nitroAudioSource->pitch, 1.0f, ease);
    }
    topSpeed = topspeedCache;
    if (!usingNitro) nitroCapacity = Mathf::MoveTowards(nitroCapacity, 1, nitroRegenerationRate * seconds);
}

void Motorbike_Controller::LimitSpeed() {
    if (currentSpeed() <= speedLimit) return;
    rigid->setVelocity(rigid->velocity().normalized() * (speedLimit / unitFactor()));
    rearWheelCollider->motorTorque = 0;
}

void Motorbike_Controller::Downforce() {
    rigid->AddForce(-transform()->up() * (downforce * rigid->velocity().magnitude()));
}

void Motorbike_Controller::Lean(float seconds) {
    if (!chassis) return;
    float direction = velocityDir.z > 0 ? -1.0f : 1.0f;
    float yawRate = PoseAngles::YawInBody(transform()->rotation(), rigid->angularVelocity());
    lean = Mathf::Lerp(lean, direction * yawRate * leanAmount, seconds * leanDamping);
    lean = Mathf::Clamp(lean, -maxLeanAngle, maxLeanAngle);
    Transform* body = chassis->transform();
    // The body first: once it is marked moved, so is the chassis below it, which then need not
    // mark its own parts again. The two turns are apart, so the order changes neither.
    if (body != transform()) Upright();
    if (!chassisDrawnOnly_ || !DrawnOnly::Unseen()) ShowLean(*body);
    if (body == transform()) Upright();
    // The body's own test for an unchanged centre, inline: most steps nothing moved it.
    Vector3 centre = Vector3::Scale(centerOfMass, transform()->localScale());
    if (!(rigid->centerOfMass() == centre)) rigid->setCenterOfMass(centre);
}

void Motorbike_Controller::ShowLean(Transform& body) {
    // A chassis turned about its roll alone reads back a heading of exactly 0: kept, not re-read.
    float yaw = SameBits(body.localRotation(), chassisRollOnly_) ? 0.0f : body.localEulerAngleY();
    // Unturned, the lean is a roll alone (Euler(0, 0, lean) but for zeros' signs; visual only).
    body.setLocalRotation(yaw == 0 ? Quaternion::AngleAxis(lean, Vector3::forward()) : Quaternion::Euler(0, yaw, lean));
    chassisRollOnly_ = yaw == 0 ? body.localRotation() : Quaternion{0, 0, 0, 0};
}

// The body keeps no roll of its own: the chassis shows the lean.
void Motorbike_Controller::Upright() {
    Vector3 angles = PitchAndHeading();
    transform()->setRotation(PoseAngles::Level(angles.x, angles.y));
}

void Motorbike_Controller::OnCollisionEnter(const Collision& collision) {
    if (collision.relativeVelocity.magnitude() < 5) return;
    if (!SoundManager::instance || crashSounds.empty()) return;
    float volume = Mathf::InverseLerp(5, 100, currentSpeed());
    for (const ContactPoint& contact : collision.contacts) {
        const AudioClip& clip = crashSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(crashSounds.size())))];
        SoundManager::instance->PlayClip(clip, contact.point, volume, 1.0f);
    }
}

}  // namespace Tarvik
