#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

#include <LinearMath/btVector3.h>

#include <memory>

class btCollisionObject;
class btCollisionShape;
class PhysicMaterial;
class PhysicsWorld;
class Rigidbody;

/// A shape that takes part in collisions. On an object with a rigid body, or below one,
/// it becomes part of that body; otherwise it is static. A trigger reports overlaps
/// (OnTriggerEnter / Stay / Exit) and blocks nothing. The object's scale and the collider's
/// place on its body are taken when it joins (enabled, or a shape setting changed).
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// True when this collider only reports overlaps.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool value);
    /// The surface material; null means the defaults (friction 0.6, no bounce).
    PhysicMaterial* material() const { return material_; }
    void setMaterial(PhysicMaterial* value) { material_ = value; }
    /// The body this collider belongs to; null while static (or before the next step
    /// settles who owns it).
    Rigidbody* attachedRigidbody() const { return owner_; }

    /// Joins the physics world (the collider takes part from the next step).
    void OnEnable() override;
    /// Leaves the physics world at once.
    void OnDisable() override;

protected:
    /// The shape at world scale `scale`, in the collider's own frame around its centre.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const = 0;
    /// The shape's centre in the object's local space (m, before scale).
    virtual Vector3 LocalCenter() const { return Vector3::zero(); }
    /// A shape setting changed: rebuilt before the next step or query.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    /// The shape at the object's current scale, rebuilt when the scale or a setting changed.
    btCollisionShape* Shape();
    /// World position of the shape's centre (m).
    Vector3 WorldCenter() const;

    bool isTrigger_ = false;
    PhysicMaterial* material_ = nullptr;
    Rigidbody* owner_ = nullptr;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // when static or a trigger
    Vector3 shapeScale_;
    Vector3 posedAt_;  // last pose given to object_, to notice a moved static collider
    Quaternion rotatedAt_;
    btVector3 boundsLow_, boundsHigh_;  // object_'s shape bounds at that pose (m), kept for the dispatcher
    int layer_ = -1;
    int rayEntry_ = -1;  // its entry in the world's static ray grid, while indexed there
    bool rayPending_ = false;  // static but new or moved: rays test it on its own for now
    bool registered_ = false;
    bool shapeChanged_ = true;
    bool settled_ = false;  // attached to its owner or standing alone as the world decided
};
