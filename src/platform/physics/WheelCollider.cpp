#include "platform/physics/WheelCollider.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

namespace {
// Below this speed (m/s) slip is measured against it instead, so a wheel at rest does not
// divide by nothing and the grip fades smoothly to zero.
constexpr float kSlipSpeedFloor = 1.0f;
constexpr float kRadiansToRpm = 60.0f / (2.0f * 3.14159265f);
constexpr float kRadiansToDegrees = 180.0f / 3.14159265f;

// Moves `value` towards 0 by at most `amount`, never past it.
float Towards0(float value, float amount) {
    return value > 0 ? std::max(0.0f, value - amount) : std::min(0.0f, value + amount);
}
}  // namespace

PhysicMaterial* WheelHit::material() const { return collider ? collider->material() : nullptr; }

WheelCollider::~WheelCollider() {
    if (registered_)
        if (auto* world = PhysicsWorld::Existing()) world->Remove(this);
}

void WheelCollider::OnEnable() {
    PhysicsWorld::Instance().Add(this);
    registered_ = true;
}

void WheelCollider::OnDisable() {
    if (auto* world = PhysicsWorld::Existing()) world->Remove(this);
    registered_ = false;
    grounded_ = false;
    hit_ = {};
}

float WheelCollider::rpm() const { return spin_ * kRadiansToRpm; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Vector3 up = transform()->up();
    float drop = grounded_ ? std::max(0.0f, hitDistance_ - radius) : suspensionDistance;
    position = transform()->TransformPoint(center) - up * drop;
    rotation = transform()->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
               Quaternion::AngleAxis(spinAngle_, Vector3::right());
}

void WheelCollider::Attach(Rigidbody* body, int wheelsOnBody) {
    body_ = body;
    wheelsOnBody_ = std::max(1, wheelsOnBody);
    if (!body_) grounded_ = false;
}

void WheelCollider::Detach() {
    body_ = nullptr;
    grounded_ = false;
    hit_ = {};
    registered_ = false;
}

void WheelCollider::Forget(const Collider* collider) {
    if (hit_.collider != collider) return;
    hit_ = {};
    grounded_ = false;
}

void WheelCollider::Forget(const Rigidbody* body) {
    if (body_ == body) Attach(nullptr, 1);
}

float WheelCollider::Inertia() const { return std::max(1e-3f, 0.5f * mass * radius * radius); }

float WheelCollider::Load(float travel, float closingSpeed) const {
    float rest = std::clamp(suspensionSpring.targetPosition, 0.0f, 1.0f) * suspensionDistance;
    // A tyre can push the body away from the road, never pull it down.
    return std::max(0.0f, suspensionSpring.spring * (travel - rest) + suspensionSpring.damper * closingSpeed);
}

bool WheelCollider::AimRay() {
    aimed_ = body_ && isActiveAndEnabled();
    if (!aimed_) return false;
    rayUp_ = transform()->up();
    rayOrigin_ = transform()->TransformPoint(center);
    return true;
}

void WheelCollider::Simulate(float seconds, const RaycastHit* hit) {
    grounded_ = false;
    if (!aimed_) return SpinFreely(seconds);
    if (!hit) {
        hit_ = {};
        return SpinFreely(seconds);
    }
    const RaycastHit& ground = *hit;
    Transform* t = transform();
    Vector3 up = rayUp_;
    float reach = radius + suspensionDistance;
    grounded_ = true;
    hitDistance_ = ground.distance;
    Vector3 velocity = body_->GetPointVelocity(ground.point);
    if (ground.rigidbody) velocity -= ground.rigidbody->GetPointVelocity(ground.point);
    // Past full travel the spring keeps stiffening: a hard landing is caught, not tunnelled.
    float load = Load(reach - ground.distance, -Vector3::Dot(velocity, up));
    // A rear wheel never steers, and a front one mostly holds its angle a while.
    // Compared bit for bit: -0 and NaN turn otherwise than 0 does.
    if (!steerKnown_ || std::bit_cast<std::uint32_t>(steerAngle) != std::bit_cast<std::uint32_t>(steeredAt_)) {
        steer_ = Quaternion::AngleAxis(steerAngle, Vector3::up());
        steeredAt_ = steerAngle;
        steerKnown_ = true;
    }
    Vector3 heading = t->rotation() * steer_ * Vector3::forward();
    hit_ = {ground.point, ground.normal, Vector3::ProjectOnPlane(heading, ground.normal).normalized(), {}, load,
            0, 0, ground.collider};
    hit_.sidewaysDir = Vector3::Cross(ground.normal, hit_.forwardDir);
    float side = SideGrip(velocity, load, seconds);
    float forward = Grip(velocity, load, seconds);
    Vector3 force = up * load + hit_.forwardDir * forward + hit_.sidewaysDir * side;
    body_->AddForceAtPosition(force, ground.point);
    if (ground.rigidbody && !ground.rigidbody->isKinematic()) ground.rigidbody->AddForceAtPosition(-force, ground.point);
}

float WheelCollider::Grip(const Vector3& velocity, float load, float seconds) {
    float ground = Vector3::Dot(velocity, hit_.forwardDir);
    float surface = spin_ * radius;
    hit_.forwardSlip = (surface - ground) / std::max({std::abs(ground), std::abs(surface), kSlipSpeedFloor});
    float force = forwardFriction.Evaluate(hit_.forwardSlip) * load;
    // Within one step the grip may at most bring tyre and road to the same speed: it
    // spins the wheel down and pushes the body's share of mass at once.
    float inertia = Inertia();
    float share = body_->mass() / static_cast<float>(wheelsOnBody_);
    float limit = std::abs(surface - ground) / (seconds * (1.0f / share + radius * radius / inertia));
    force = std::clamp(force, -limit, limit);
    spin_ -= force * radius / inertia * seconds;
    SpinFreely(seconds);
    return force;
}

float WheelCollider::SideGrip(const Vector3& velocity, float load, float seconds) {
    float lateral = Vector3::Dot(velocity, hit_.sidewaysDir);
    float rolling = std::abs(Vector3::Dot(velocity, hit_.forwardDir));
    hit_.sidewaysSlip = lateral / std::max(rolling, kSlipSpeedFloor);
    float force = -sidewaysFriction.Evaluate(hit_.sidewaysSlip) * load;
    // At most stop this wheel's share of the body sliding within the step.
    float limit = body_->mass() / static_cast<float>(wheelsOnBody_) * std::abs(lateral) / seconds;
    return std::clamp(force, -limit, limit);
}

void WheelCollider::SpinFreely(float seconds) {
    float inertia = Inertia();
    spin_ += motorTorque / inertia * seconds;
    spin_ = Towards0(spin_, (std::max(0.0f, brakeTorque) + wheelDampingRate * std::abs(spin_)) / inertia * seconds);
    spinAngle_ = WrapSpinAngle(spinAngle_ + spin_ * seconds * kRadiansToDegrees);
}

float WheelCollider::WrapSpinAngle(float degrees) {
    // fmod is exact, and so is taking one turn off an angle under two turns (Sterbenz): a wheel
    // that turned less than a turn in the step needs no call. At -360 fmod gives -0, left to it.
    if (degrees >= 360.0f && degrees < 720.0f) degrees -= 360.0f;
    else if (degrees < -360.0f && degrees > -720.0f) degrees += 360.0f;
    else if (!(std::abs(degrees) < 360.0f)) degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees;
}
