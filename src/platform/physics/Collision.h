#pragma once

#include "platform/physics/ContactPoint.h"

#include <cstddef>
#include <vector>

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// A contact as one side sees it: everything here describes the other side.
class Collision {
public:
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< its body; null when it is static
    GameObject* gameObject = nullptr;
    /// The other's velocity minus the receiver's before the step that made the contact (m/s).
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;

    /// The other's transform.
    Transform* transform() const;
    /// Number of contact points.
    int contactCount() const { return static_cast<int>(contacts.size()); }
    /// Contact point `index` (0..contactCount()-1).
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};
