#pragma once

#include "platform/physics/RaycastHit.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

#include <algorithm>

class Rigidbody;
class Transform;

/// Suspension spring settings: force (N/m), damping (N·s/m) and the point of the travel
/// where the spring is relaxed, 0 fully extended to 1 fully compressed. Loaded, a wheel
/// sits below that point by its share of the weight over `spring` (1.6 cm for a 200 kg
/// bike on two wheels of 60000 N/m).
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

/// A wheel on the rigid body above it: one ray from the wheel centre down the object's -Y
/// with reach radius + suspensionDistance finds the ground; a spring and damper push the
/// body there; the tyre turns motor and brake torque into grip through the friction curves,
/// scaled by the suspension load.
class WheelCollider : public Component {
public:
    Vector3 center;                  ///< wheel centre in local space (m)
    float radius = 0.5f;             ///< m
    float mass = 20.0f;              ///< kg; with the radius it gives the spin inertia
    float wheelDampingRate = 0.25f;  ///< N·m of drag per rad/s of spin
    float suspensionDistance = 0.3f; ///< suspension travel (m)
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0;  ///< signed axle torque (N·m); positive drives forward
    float brakeTorque = 0;  ///< N·m, positive
    float steerAngle = 0;   ///< degrees about the wheel's up axis; positive steers right

    ~WheelCollider() override;

    /// Spin rate in revolutions per minute; positive rolls forward.
    float rpm() const;
    /// Touching the ground in the latest step.
    bool isGrounded() const { return grounded_; }
    /// The body the wheel pushes; null when none is above it.
    Rigidbody* attachedRigidbody() const { return body_; }
    /// The latest ground contact; false (and `hit` untouched) when in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// Where the visible wheel is: centre on the suspension (m) and rotation with steer and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    /// `degrees` brought into [0, 360) as fmod by a turn and then a turn added below 0 bring it,
    /// to the bit; the visible wheel's spin angle.
    static float WrapSpinAngle(float degrees);

    /// A root's turned and scaled axes, worked out once for every mount below it while it keeps still.
    struct RootAxes {
        using Lanes = float __attribute__((vector_size(16)));
        const Transform* root = nullptr;  ///< whose axes these are; null for none yet
        Quaternion rotation;
        Vector3 up;
        Lanes x, y, z, position;  ///< scaled axes and place, x y z in the first three lanes
    };
    /// The world point (m) `point` of `mount`'s space, `mount`'s world up and world rotation, as
    /// its Transform gives them, to the bit; false (outputs untouched) unless `mount` sits
    /// unturned and unscaled right below a root. The root's axes are taken from `shared` when it
    /// holds them and kept there otherwise; the caller forgets them (root to null) once the root
    /// may have moved.
    static bool FrameFromRoot(const Transform& mount, const Vector3& point, Vector3& origin, Vector3& up,
                              Quaternion& rotation, RootAxes& shared);

    /// Joins the physics world (the wheel takes part from the next step).
    void OnEnable() override;
    /// Leaves the physics world at once.
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void Attach(Rigidbody* body, int wheelsOnBody);
    void Detach();
    void Forget(const Collider* collider);
    void Forget(const Rigidbody* body);
    /// Sets up this step's ground ray, sharing root axes through `shared`; false when the wheel
    /// casts none (no body, or disabled).
    bool AimRay(RootAxes& shared);
    /// One fixed step of `seconds`, before Bullet's: suspension, tyre forces and spin, on
    /// what the aimed ray met (`ground`, null when nothing).
    void Simulate(float seconds, const RaycastHit* ground);
    float Inertia() const { return std::max(1e-3f, 0.5f * mass * radius * radius); }
    float Load(float travel, float closingSpeed) const;
    // `share` is the body's mass (kg) over its wheels; `ground` and `forward` the speed (m/s)
    // along the tyre's heading.
    float Grip(float ground, float load, float seconds, float share);
    float SideGrip(const Vector3& velocity, float forward, float load, float seconds, float share);
    void SpinFreely(float seconds, float inertia);

    Rigidbody* body_ = nullptr;
    WheelHit hit_;
    float spin_ = 0;       // rad/s
    float spinAngle_ = 0;  // degrees, for the visible wheel
    float hitDistance_ = 0;
    int wheelsOnBody_ = 1;
    bool grounded_ = false;
    bool registered_ = false;
    // This step's ground ray (m), aimed before any wheel pushes; the world finishes it.
    Vector3 rayOrigin_, rayUp_, rayDir_, rayEnd_;
    Quaternion rayTurn_;  // the wheel's world rotation then
    float rayReach_ = 0;
    int rayGroup_ = -1;  // the world's list of what may be near the body; -1 when the ray meets nothing
    bool aimed_ = false;
    // The grid slot of this wheel's rays when it leads its body's group, and what it was found under.
    struct RayKindMemo {
        int slot = -1;
        unsigned grid = 0, answers = 0;
        int flags = 0, index = 0;
    };
    RayKindMemo rayKind_;
    Quaternion steer_;  // the turn of steeredAt_ (degrees) about the wheel's up axis
    float steeredAt_ = 0;
    bool steerKnown_ = false;
};
