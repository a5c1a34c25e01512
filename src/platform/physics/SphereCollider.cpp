/*
 * Makes a Bullet sphere, owned by the caller, from radius and scale.
 */
#include "platform/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vector3& scale) const {
    // Mirrored axes count by size: scale (-3, 1, 2) gives 3, not 2.
    float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return std::make_unique<btSphereShape>(std::abs(radius_) * largest);
}
