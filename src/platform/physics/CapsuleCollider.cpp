/*
 * Turns the capsule's settings and the object's scale into a Bullet capsule along X, Y or Z.
 */
#include "platform/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vector3& scale) const {
    int axis = (direction_ == 0 || direction_ == 2) ? direction_ : 1;
    float along = std::abs(scale[axis]);
    // The larger cross scale wins, so the capsule stays round: along Y, scale (1, 2, 3) takes
    // radius 0.5 to 1.5 and height 2 to 4, leaving 1 straight.
    float across = std::max(std::abs(scale[(axis + 1) % 3]), std::abs(scale[(axis + 2) % 3]));
    float radius = std::abs(radius_) * across;
    // The straight part between the caps; a capsule shorter than its caps is a sphere.
    float straight = std::max(0.0f, std::abs(height_) * along - 2 * radius);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, straight);
    return std::make_unique<btCapsuleShape>(radius, straight);
}
