#pragma once

#include "platform/runtime/Vector3.h"

class Collider;
class PhysicMaterial;

/// A wheel's contact with the ground in the latest step.
struct WheelHit {
    Vector3 point;        ///< where the ray met the ground (world, m)
    Vector3 normal;       ///< ground normal there
    Vector3 forwardDir;   ///< rolling direction along the ground (unit)
    Vector3 sidewaysDir;  ///< the wheel's right along the ground (unit)
    float force = 0;      ///< suspension force (N), the load the tyre grips with
    /// Positive while the tyre spins faster than the ground passes (driving), negative
    /// while slower (braking).
    float forwardSlip = 0;
    /// Positive while the tyre slides towards its right, negative towards its left.
    float sidewaysSlip = 0;
    Collider* collider = nullptr;  ///< the ground

    /// The ground's physics material; null when it has none.
    PhysicMaterial* material() const;
};
