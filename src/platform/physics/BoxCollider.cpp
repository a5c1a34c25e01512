#include "platform/physics/BoxCollider.h"

#include "platform/physics/BulletMath.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cmath>

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& scale) const {
    Vector3 half = Vector3::Scale(size_, scale) * 0.5f;
    // Bullet keeps its margin inside the box, so the box is exactly this size.
    return std::make_unique<btBoxShape>(btVector3(std::abs(half.x), std::abs(half.y), std::abs(half.z)));
}
