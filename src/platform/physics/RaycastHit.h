#pragma once

#include "platform/runtime/Vector3.h"

class Collider;
class Rigidbody;
class Transform;

/// What a ray cast found.
struct RaycastHit {
    Vector3 point;              ///< world point of impact (m)
    Vector3 normal;             ///< surface normal there, facing the ray's origin
    float distance = 0;         ///< from the ray's origin (m)
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the collider's body; null on static colliders

    /// The transform of the collider hit; null when nothing was hit.
    Transform* transform() const;
};
