#pragma once

#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

#include <memory>
#include <array>
#include <vector>

class btCompoundShape;
class btRigidBody;
class Collider;
class PhysicsWorld;

/// Puts an object under the physics: gravity, forces, contacts. The colliders on the object
/// and below it (up to another body) make its shape. The body never sleeps, and it collides
/// as the layer of its own object (ray casts see each collider's own layer).
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Mass (kg, above 0; 1 by default).
    float mass() const { return mass_; }
    void setMass(float kilograms);
    /// Linear drag (1/s): velocity is multiplied by max(0, 1 - drag·dt) every step.
    float drag() const { return drag_; }
    void setDrag(float value) { drag_ = value < 0 ? 0 : value; }
    /// Angular drag (1/s), applied the same way to the angular velocity; 0.05 by default.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float value) { angularDrag_ = value < 0 ? 0 : value; }
    /// Centre of mass in the object's local space (m); the object's origin by default.
    Vector3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vector3& local);
    /// Centre of mass in world space (m).
    Vector3 worldCenterOfMass() const;
    /// Frozen axes: positions along world axes, rotations about the body's own axes.
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints value);
    /// Freezes (or frees) all three rotation axes.
    bool freezeRotation() const { return (constraints_ & FreezeRotation) == FreezeRotation; }
    void setFreezeRotation(bool value);

    /// Velocity of the centre of mass (m/s, world).
    Vector3 velocity() const;
    void setVelocity(const Vector3& value);
    /// Angular velocity (rad/s, world axis; positive turns the way Quaternion::AngleAxis does).
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& value);
    /// Largest angular speed (rad/s); 7 by default.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float value) { maxAngularVelocity_ = value < 0 ? 0 : value; }
    /// Velocity of the body at a world point (m/s).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    /// Moved only by its transform (and pushes dynamic bodies aside) when true.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool value);
    /// Whether Physics::gravity acts on this body (true by default).
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool value) { useGravity_ = value; }

    /// Adds a world-space force (see ForceMode for the units).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a force given in the body's own axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a world-space force acting at a world point (so it also turns the body).
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    /// Adds a world-space torque (see ForceMode for the units).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Adds a torque given in the body's own axes.
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    /// Velocity at the start of the latest step (m/s): what a contact's relative velocity uses.
    Vector3 preStepVelocity() const { return preStepVelocity_; }
    /// The colliders that make this body's shape (settled before each step).
    const std::vector<Collider*>& colliders() const { return colliders_; }

    /// Joins the physics world (the body takes part from the next step).
    void OnEnable() override;
    /// Leaves the physics world at once.
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class CollisionDispatcher;

    btRigidBody& body() const { return *body_; }
    void ApplyMassProperties();
    void RebuildShape();
    void PushPose();
    void PullPose();
    void ApplyDrag(float seconds);
    void ApplyConstraints();
    void ReleaseColliders();

    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> colliders_;       // every collider attached, triggers too
    std::vector<Collider*> shapeColliders_;  // the compound's children, in its order
    Vector3 centerOfMass_;
    Vector3 pushedPosition_;  // the pose last written to or read from the transform
    Quaternion pushedRotation_;
    Vector3 preStepVelocity_;
    Vector3 preStepCenter_;  // world centre of mass when the step began
    Vector3 clearLow_, clearHigh_;  // a world box (m) the ray grid held nothing solid in
    unsigned clearVersion_ = 0;     // the grid build it was found under (0: none)
    // A path ahead found clear of the grid by `reach` (m) all round: paths that keep near it
    // need no walk of their own.
    struct SweepCorridor {
        Vector3 from, to;
        float reach = 0;
        unsigned version = 0;  // the grid build it was found under (0: none)
        bool boxFirst = true;  // while the body's last box tried was clear
    };
    SweepCorridor corridor_;
    // World boxes (m) the grid held nothing of a mesh in, one per mesh the body rides near:
    // a body meets several (road, kerbs, ground, barriers) each step.
    struct MeshClear {
        Vector3 low, high;
        const void* mesh = nullptr;
        unsigned version = 0;  // the grid build it was found under (0: none)
    };
    std::array<MeshClear, 6> meshClears_{};
    unsigned meshClearNext_ = 0;  // the slot a mesh without one takes next
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    RigidbodyConstraints constraints_ = None;
    int layer_ = -1;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool registered_ = false;
    bool inWorld_ = false;
    bool shapeChanged_ = true;
};
