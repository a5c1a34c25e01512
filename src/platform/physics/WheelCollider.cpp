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

// Transform's own formulas, term for term, so the frame comes out with its bits: the turned
// +X, +Y and +Z of a unit quaternion, and a point on a basis.
Vector3 AxisX(const Quaternion& q) {
    return {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y)};
}
Vector3 AxisY(const Quaternion& q) {
    return {2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x)};
}
Vector3 AxisZ(const Quaternion& q) {
    return {2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)};
}
// Three lanes worked at once round each lane as the lone floats would.
using Lanes = WheelCollider::RootAxes::Lanes;
Lanes ToLanes(const Vector3& v) { return Lanes{v.x, v.y, v.z, 0}; }
Lanes Apply(const Lanes& x, const Lanes& y, const Lanes& z, const Vector3& v) { return x * v.x + y * v.y + z * v.z; }

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// No turn and no scale, to the bit (a -0 would round the axes otherwise).
bool Unturned(const Transform& t) {
    const Quaternion q = t.localRotation();
    const Vector3 s = t.localScale();
    return SameBits(q.x, 0) && SameBits(q.y, 0) && SameBits(q.z, 0) && SameBits(q.w, 1) && SameBits(s.x, 1) &&
           SameBits(s.y, 1) && SameBits(s.z, 1);
}

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }
// v == 0 on each axis, NaN included, told from the bits with no float compares.
bool IsZero(const Vector3& v) { return ((Bits(v.x) | Bits(v.y) | Bits(v.z)) << 1) == 0; }
// v != 0 && std::isfinite(v) from the bits: their magnitude lies in 1 .. the largest float's.
bool FiniteNonZero(float v) { return (Bits(v) & 0x7fffffffu) - 1u < 0x7f7fffffu; }
bool FiniteNonZero(const Quaternion& q) {
    return FiniteNonZero(q.x) && FiniteNonZero(q.y) && FiniteNonZero(q.z) && FiniteNonZero(q.w);
}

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


float WheelCollider::Load(float travel, float closingSpeed) const {
    float rest = std::clamp(suspensionSpring.targetPosition, 0.0f, 1.0f) * suspensionDistance;
    // A tyre can push the body away from the road, never pull it down.
    return std::max(0.0f, suspensionSpring.spring * (travel - rest) + suspensionSpring.damper * closingSpeed);
}

bool WheelCollider::AimRay(RootAxes& shared) {
    aimed_ = body_ && isActiveAndEnabled();
    if (!aimed_) return false;
    const Transform* t = transform();
    if (!FrameFromRoot(*t, center, rayOrigin_, rayUp_, rayTurn_, shared)) {
        rayTurn_ = t->rotation();
        rayUp_ = t->up();
        rayOrigin_ = t->TransformPoint(center);
    }
    return true;
}

// The mount's cached pose would be rebuilt for this alone every step, after the body moved;
// a plain offset below the body's root is the root's pose composed as Transform composes it.
// A bike's wheels share the root, so its axes are worked out for the first of them only.
// Flattened: the link-time inliner otherwise leaves the quaternion products as calls here.
[[gnu::flatten]] bool WheelCollider::FrameFromRoot(const Transform& mount, const Vector3& point, Vector3& origin,
                                                   Vector3& up, Quaternion& rotation, RootAxes& shared) {
    const Transform* root = mount.parent();
    if (!root || root->parent() || !Unturned(mount)) return false;
    if (shared.root != root) {
        const Quaternion q = root->localRotation();
        const Vector3 s = root->localScale();
        // The mount's own turn is none: times the identity, parts finite and other than 0 come
        // back as they are (each gains only zeros), and so does the up axis built from them.
        const Vector3 axisY = AxisY(q);
        if (FiniteNonZero(q)) {
            shared.rotation = q;
            shared.up = axisY;
        } else {
            shared.rotation = q * Quaternion::identity();
            shared.up = AxisY(shared.rotation);
        }
        shared.x = ToLanes(AxisX(q)) * s.x;
        shared.y = ToLanes(axisY) * s.y;
        shared.z = ToLanes(AxisZ(q)) * s.z;
        shared.position = ToLanes(root->localPosition());
        shared.root = root;
    }
    rotation = shared.rotation;
    up = shared.up;
    const Lanes &px = shared.x, &py = shared.y, &pz = shared.z;
    const Lanes at = Apply(px, py, pz, mount.localPosition()) + shared.position;
    // A finite `at` has finite columns behind it: the centre's zeros times them add zeros, which
    // leave a number other than 0 as it is.
    if (IsZero(point) && FiniteNonZero(at[0]) && FiniteNonZero(at[1]) && FiniteNonZero(at[2])) {
        origin = {at[0], at[1], at[2]};
        return true;
    }
    const Lanes zx = px * 0.0f, zy = py * 0.0f, zz = pz * 0.0f;
    const Lanes r = Apply(px + zy + zz, zx + py + zz, zx + zy + pz, point) + at;
    origin = {r[0], r[1], r[2]};
    return true;
}

[[gnu::flatten]] void WheelCollider::Simulate(float seconds, const RaycastHit* hit) {
    grounded_ = false;
    if (!aimed_) return SpinFreely(seconds, Inertia());
    if (!hit) {
        hit_ = {};
        return SpinFreely(seconds, Inertia());
    }
    const RaycastHit& ground = *hit;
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
    Vector3 heading = rayTurn_ * steer_ * Vector3::forward();
    // Field by field, with no whole new hit to copy; the grips set the two slips.
    hit_.point = ground.point;
    hit_.normal = ground.normal;
    hit_.forwardDir = Vector3::ProjectOnPlane(heading, ground.normal).normalized();
    hit_.sidewaysDir = Vector3::Cross(ground.normal, hit_.forwardDir);
    hit_.force = load;
    hit_.collider = ground.collider;
    // Worked out once here: the tyre's grip, its spin and its limits all use them.
    const float share = body_->mass() / static_cast<float>(wheelsOnBody_);
    const float rolling = Vector3::Dot(velocity, hit_.forwardDir);  // both grips read it
    float side = SideGrip(velocity, rolling, load, seconds, share);
    float forward = Grip(rolling, load, seconds, share);
    Vector3 force = up * load + hit_.forwardDir * forward + hit_.sidewaysDir * side;
    body_->AddForceAtPosition(force, ground.point);
    if (ground.rigidbody && !ground.rigidbody->isKinematic()) ground.rigidbody->AddForceAtPosition(-force, ground.point);
}

float WheelCollider::Grip(float ground, float load, float seconds, float share) {
    float surface = spin_ * radius;
    hit_.forwardSlip = (surface - ground) / std::max(std::max(std::abs(ground), std::abs(surface)), kSlipSpeedFloor);
    float force = forwardFriction.Evaluate(hit_.forwardSlip) * load;
    // Within one step the grip may at most bring tyre and road to the same speed: it
    // spins the wheel down and pushes the body's share of mass at once.
    float inertia = Inertia();
    float limit = std::abs(surface - ground) / (seconds * (1.0f / share + radius * radius / inertia));
    force = std::clamp(force, -limit, limit);
    spin_ -= force * radius / inertia * seconds;
    SpinFreely(seconds, inertia);
    return force;
}

float WheelCollider::SideGrip(const Vector3& velocity, float forward, float load, float seconds, float share) {
    float lateral = Vector3::Dot(velocity, hit_.sidewaysDir);
    hit_.sidewaysSlip = lateral / std::max(std::abs(forward), kSlipSpeedFloor);
    float force = -sidewaysFriction.Evaluate(hit_.sidewaysSlip) * load;
    // At most stop this wheel's share of the body sliding within the step.
    float limit = share * std::abs(lateral) / seconds;
    return std::clamp(force, -limit, limit);
}

void WheelCollider::SpinFreely(float seconds, float inertia) {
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
