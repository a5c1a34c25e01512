/*
 * Keeps a collider's Bullet shape in step with its settings and scale: a change marks the shape
 * stale and, once registered, has the world reattach the collider, while Shape() does the
 * rebuilding.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Transform.h"

#include <btBulletCollisionCommon.h>

Collider::Collider() = default;

Collider::~Collider() {
    if (registered_)
        if (auto* world = PhysicsWorld::Existing()) world->Remove(this, false);
}

void Collider::OnEnable() { PhysicsWorld::Instance().Add(this); }

void Collider::OnDisable() {
    if (auto* world = PhysicsWorld::Existing()) world->Remove(this, true);
}

void Collider::setIsTrigger(bool value) {
    if (value == isTrigger_) return;
    isTrigger_ = value;
    MarkShapeChanged();
}

void Collider::MarkShapeChanged() {
    // Set first, so a Shape() call made while reattaching already rebuilds.
    shapeChanged_ = true;
    if (registered_)
        if (auto* world = PhysicsWorld::Existing()) world->Reattach(this);
}

btCollisionShape* Collider::Shape() {
    Vector3 scale = transform()->lossyScale();
    if (!shape_ || shapeChanged_ || scale != shapeScale_) {
        // This frees the old shape, so pointers from earlier calls no longer hold.
        shape_ = MakeShape(scale);
        shapeScale_ = scale;
        shapeChanged_ = false;
    }
    return shape_.get();
}

Vector3 Collider::WorldCenter() const { return transform()->TransformPoint(LocalCenter()); }
