/*
 * Drives one Bullet rigid body from a component's transform, settings and colliders. The Bullet
 * frame sits at the centre of mass while the transform sits at the object's origin, so each
 * exchange of poses adds or takes off the rotated centerOfMass_. RebuildShape turns the solid
 * colliders into a compound around that centre, and ApplyMassProperties must follow a change of
 * shape, mass, constraints or kind, because the inertia depends on them. PushPose brings the
 * transform to Bullet before a step and PullPose brings the result back; both record the pushed
 * pose, which tells a transform moved from outside from one the simulation moved.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace {
// Children a body's compound needs before Bullet keeps a tree over them.
constexpr long kTreeChildren = 4;

// The shape of a body without colliders: it still falls and takes forces, touching nothing.
// (An empty compound has no valid bounds, and Bullet would stop simulating it.)
btCollisionShape* NoShape() {
    // One instance serves all shapeless bodies: a Bullet body only points to its shape and never
    // frees it.
    static btEmptyShape empty;
    return &empty;
}
}  // namespace

Rigidbody::Rigidbody() : compound_(std::make_unique<btCompoundShape>()) {
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, NoShape(), btVector3(0.1f, 0.1f, 0.1f));
    info.m_linearDamping = 0;  // drag is ours, applied as documented
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = 0;
    info.m_angularSleepingThreshold = 0;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    // The user pointer is untyped; this index tells a reader that it leads to a Rigidbody and not
    // a Collider.
    body_->setUserIndex2(PhysicsWorld::kBodyObject);
    body_->setFlags(BT_DISABLE_WORLD_GRAVITY);  // gravity per body, and no gyroscopic terms
    body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // The setters and force calls below don't wake a body, so one that fell asleep would ignore
    // them.
    body_->forceActivationState(DISABLE_DEACTIVATION);
}

Rigidbody::~Rigidbody() {
    // Existing() rather than Instance(), so that tearing down a body late never makes a new world.
    if (registered_)
        if (auto* world = PhysicsWorld::Existing()) world->Remove(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Instance().Add(this); }

void Rigidbody::OnDisable() {
    if (auto* world = PhysicsWorld::Existing()) world->Remove(this);
}

void Rigidbody::setMass(float kilograms) {
    // Written as a negation so that NaN is caught too. A mass of 0 must not get through: Bullet
    // takes it for an immovable body.
    if (!(kilograms > 0)) {
        Debug::LogWarning("Rigidbody on '{}': mass must be above 0, got {}; using 1e-7", name(), kilograms);
        kilograms = 1e-7f;
    }
    mass_ = kilograms;
    ApplyMassProperties();
}

void Rigidbody::setConstraints(RigidbodyConstraints value) {
    constraints_ = value;
    ApplyMassProperties();
}

void Rigidbody::setFreezeRotation(bool value) {
    // Clearing drops the rotation bits as a group, also those set singly through setConstraints;
    // the position bits stay.
    unsigned bits = value ? (constraints_ | FreezeRotation) : (constraints_ & ~FreezeRotation);
    setConstraints(static_cast<RigidbodyConstraints>(bits));
}

void Rigidbody::setIsKinematic(bool value) {
    if (value == isKinematic_) return;
    isKinematic_ = value;
    // Flags and mass change first, so Reattach meets the body in its new kind.
    ApplyMassProperties();
    if (registered_) PhysicsWorld::Instance().Reattach(this);
}

void Rigidbody::setCenterOfMass(const Vector3& local) {
    if (local == centerOfMass_) return;
    // Move the children, not the object: the body's frame sits at the centre of mass.
    btVector3 shift = ToBullet(centerOfMass_ - local);
    // Example: moving the centre from (0, 0, 0) to (0, -0.5, 0) gives a shift of (0, 0.5, 0). The
    // children rise 0.5 m within the body's frame and the frame sinks 0.5 m along the body's own
    // y, so the shapes stay where they were in the world.
    for (int i = 0; i < compound_->getNumChildShapes(); ++i) {
        btTransform child = compound_->getChildTransform(i);
        child.setOrigin(child.getOrigin() + shift);
        compound_->updateChildTransform(i, child, false);
    }
    // The updates above pass false to put off the bounds, which are then worked out once for all
    // children.
    compound_->recalculateLocalAabb();
    btTransform frame = body_->getWorldTransform();
    frame.setOrigin(frame.getOrigin() - frame.getBasis() * shift);
    body_->setWorldTransform(frame);
    body_->setInterpolationWorldTransform(frame);
    centerOfMass_ = local;
    ApplyMassProperties();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Outside the world nothing keeps Bullet's frame up to date, so the centre comes from the
    // transform.
    if (!inWorld_) return transform()->position() + transform()->rotation() * centerOfMass_;
    return FromBullet(body_->getWorldTransform().getOrigin());
}

Vector3 Rigidbody::velocity() const { return FromBullet(body_->getLinearVelocity()); }
void Rigidbody::setVelocity(const Vector3& value) {
    // A kinematic body gets its velocity from its moves, so a value set here is dropped.
    if (!isKinematic_) body_->setLinearVelocity(ToBullet(value));
}
Vector3 Rigidbody::angularVelocity() const { return FromBullet(body_->getAngularVelocity()); }
void Rigidbody::setAngularVelocity(const Vector3& value) {
    if (!isKinematic_) body_->setAngularVelocity(ToBullet(value));
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Bullet wants the arm from the centre of mass in world axes and adds spin × arm to the linear
    // velocity: 2 rad/s about y, 1 m out along x, adds 2 m/s.
    return FromBullet(body_->getVelocityInLocalPoint(ToBullet(worldPoint - worldCenterOfMass())));
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btVector3 f = ToBullet(force);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(f); break;
        // Bullet divides by the mass later, so multiplying here cancels it: the same acceleration
        // results for light and heavy bodies. Forces gather until the step, impulses change the
        // velocity at once.
        case ForceMode::Acceleration: body_->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body_->applyCentralImpulse(f * mass_); break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    btVector3 f = ToBullet(force);
    // An arm in world axes; the part of the force across it also turns the body.
    btVector3 arm = ToBullet(worldPoint - worldCenterOfMass());
    switch (mode) {
        case ForceMode::Force: body_->applyForce(f, arm); break;
        case ForceMode::Acceleration: body_->applyForce(f * mass_, arm); break;
        case ForceMode::Impulse: body_->applyImpulse(f, arm); break;
        case ForceMode::VelocityChange: body_->applyImpulse(f * mass_, arm); break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    // Needed for the two modes that write the angular velocity directly: the zero inverse inertia
    // of a kinematic body stops only torques and impulses.
    if (isKinematic_) return;
    btVector3 t = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(t); break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
        // These two ignore the inertia: they change the angular velocity directly.
        case ForceMode::Acceleration:
            // Takes effect at once, as one fixed step's worth: 10 rad/s² with a step of 0.02 s
            // adds 0.2 rad/s.
            body_->setAngularVelocity(body_->getAngularVelocity() + t * Time::fixedDeltaTime());
            break;
        case ForceMode::VelocityChange: body_->setAngularVelocity(body_->getAngularVelocity() + t); break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::ApplyMassProperties() {
    btVector3 inertia(0.1f * mass_, 0.1f * mass_, 0.1f * mass_);  // a 0.5 m ball when shapeless
    // Replaces the fallback with the inertia of the compound's bounds, so the children must be in
    // place before this.
    if (compound_->getNumChildShapes() > 0) compound_->calculateLocalInertia(mass_, inertia);
    // Zero inertia is infinite to Bullet: no impulse turns the body about a frozen own axis.
    if (constraints_ & FreezeRotationX) inertia.setX(0);
    if (constraints_ & FreezeRotationY) inertia.setY(0);
    if (constraints_ & FreezeRotationZ) inertia.setZ(0);
    // Collision flags are written before setMassProps, which itself sets Bullet's static flag for
    // mass 0 and clears it otherwise; the other order would overwrite that with the old bit.
    int flags = body_->getCollisionFlags();
    if (isKinematic_) {
        body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->setMassProps(0, btVector3(0, 0, 0));
    } else {
        body_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->setMassProps(mass_, inertia);
    }
    // A factor of 0 takes away all linear response along that world axis, unlike the rotation
    // freezes, which follow the body's own axes.
    body_->setLinearFactor(btVector3(constraints_ & FreezePositionX ? 0 : 1, constraints_ & FreezePositionY ? 0 : 1,
                                     constraints_ & FreezePositionZ ? 0 : 1));
    // setMassProps changes only the local inverse inertia; the solver uses the world one, derived
    // here from the body's orientation.
    body_->updateInertiaTensor();
}

void Rigidbody::RebuildShape() {
    // Bullet's tree over a compound's children pays only with many of them; a bike has one.
    auto solid = std::count_if(colliders_.begin(), colliders_.end(), [](Collider* c) { return !c->isTrigger(); });
    bool tree = solid > kTreeChildren;
    // A compound is given its tree only when constructed, so crossing the limit means a new one: 4
    // solid colliders go without, 5 get a tree. The body must then be given the new compound, as
    // happens below.
    if ((compound_->getDynamicAabbTree() != nullptr) != tree) compound_ = std::make_unique<btCompoundShape>(tree);
    while (compound_->getNumChildShapes() > 0) compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
    shapeColliders_.clear();
    Quaternion rotation = transform()->rotation();
    btTransform frame = ToBullet(transform()->position() + rotation * centerOfMass_, rotation);
    btTransform toLocal = frame.inverse();
    float smallest = 1e30f;
    for (Collider* collider : colliders_) {
        if (collider->isTrigger()) continue;
        btCollisionShape* shape = collider->Shape();
        btTransform pose = ToBullet(collider->WorldCenter(), collider->transform()->rotation());
        compound_->addChildShape(toLocal * pose, shape);
        // Pushed in step with addChildShape, so index i here is child i of the compound, and a
        // child number in a contact or hit leads to its collider.
        shapeColliders_.push_back(collider);
        btVector3 low, high;
        // Measured in the shape's own axes, since a turned thin box would have wide world bounds
        // and seem thick.
        shape->getAabb(btTransform::getIdentity(), low, high);
        btVector3 extent = high - low;
        smallest = std::min(smallest, extent[extent.minAxis()]);
    }
    // Continuous collision once a step moves the body more than half its thinnest collider.
    float thickness = shapeColliders_.empty() ? 0.0f : smallest;
    // With a thinnest collider of 0.2 m the threshold is 0.1 m and the swept sphere's radius 0.08
    // m, small enough to fit inside that collider. Without colliders both are 0, which turns
    // continuous collision off.
    body_->setCcdMotionThreshold(thickness * 0.5f);
    body_->setCcdSweptSphereRadius(thickness * 0.4f);
    body_->setCollisionShape(shapeColliders_.empty() ? NoShape() : compound_.get());
    ApplyMassProperties();
    body_->setWorldTransform(frame);
    body_->setInterpolationWorldTransform(frame);
    pushedPosition_ = transform()->position();
    pushedRotation_ = rotation;
    shapeChanged_ = false;
}

void Rigidbody::PushPose() {
    Vector3 position = transform()->position();
    Quaternion rotation = transform()->rotation();
    // A dynamic body whose transform nobody touched keeps Bullet's own pose, free of the rounding
    // of a trip through the transform.
    if (isKinematic_ || !SamePose(position, rotation, pushedPosition_, pushedRotation_)) {
        btTransform frame = ToBullet(position + rotation * centerOfMass_, rotation);
        body_->setWorldTransform(frame);
        // A kinematic body takes its velocity from the move; a dynamic one was placed.
        if (!isKinematic_) body_->setInterpolationWorldTransform(frame);
        pushedPosition_ = position;
        pushedRotation_ = rotation;
    }
    // Taken once the pose is set, so a body just placed elsewhere records its new centre.
    preStepVelocity_ = velocity();
    preStepCenter_ = FromBullet(body_->getWorldTransform().getOrigin());
}

void Rigidbody::PullPose() {
    if (isKinematic_) return;
    const btTransform& frame = body_->getWorldTransform();
    Quaternion rotation = FromBullet(frame.getRotation());
    // Undoes the offset PushPose adds, using the new rotation, since the origin swings round the
    // centre of mass.
    transform()->setPosition(FromBullet(frame.getOrigin()) - rotation * centerOfMass_);
    transform()->setRotation(rotation);
    // Read back from the transform rather than copied from Bullet, so that any rounding in the
    // setters doesn't look like an outside move to the next PushPose.
    pushedPosition_ = transform()->position();
    pushedRotation_ = transform()->rotation();
}

void Rigidbody::ApplyDrag(float seconds) {
    if (isKinematic_) return;
    // The floor of 0 keeps strong drag from reversing the motion: drag 60 over 0.02 s would give a
    // factor of -0.2. Drag 0.5 gives 0.99.
    body_->setLinearVelocity(body_->getLinearVelocity() * std::max(0.0f, 1.0f - drag_ * seconds));
    body_->setAngularVelocity(body_->getAngularVelocity() * std::max(0.0f, 1.0f - angularDrag_ * seconds));
}

void Rigidbody::ApplyConstraints() {
    if (isKinematic_) return;
    btVector3 spin = body_->getAngularVelocity();
    if (constraints_ & FreezeRotation) {
        const btMatrix3x3& basis = body_->getWorldTransform().getBasis();
        // The transpose of a rotation is its inverse, so this gives the spin in the body's own
        // axes, where the frozen parts are cleared. Zero inertia alone stops impulses, not spin
        // written by setAngularVelocity.
        btVector3 local = basis.transpose() * spin;
        if (constraints_ & FreezeRotationX) local.setX(0);
        if (constraints_ & FreezeRotationY) local.setY(0);
        if (constraints_ & FreezeRotationZ) local.setZ(0);
        spin = basis * local;
    }
    float speed = spin.length();
    // Scales the whole vector, so the axis of rotation stays: at 14 rad/s with a limit of 7 each
    // part is halved.
    if (speed > maxAngularVelocity_) spin *= maxAngularVelocity_ / speed;
    body_->setAngularVelocity(spin);
}

void Rigidbody::ReleaseColliders() {
    for (Collider* collider : colliders_) collider->owner_ = nullptr;
    colliders_.clear();
    shapeColliders_.clear();
    while (compound_->getNumChildShapes() > 0) compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
    // Without this the body would keep the emptied compound, which has no valid bounds.
    body_->setCollisionShape(NoShape());
    // Stays set until RebuildShape has made a shape from the colliders held then.
    shapeChanged_ = true;
}
