#pragma once

#include "platform/physics/Collider.h"

/// A capsule around `center` along local axis `direction` (0 X, 1 Y, 2 Z); `height` is the
/// whole length, caps included.
class CapsuleCollider : public Collider {
public:
    /// Centre in local space (m).
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& value) { center_ = value; MarkShapeChanged(); }
    /// Radius (m, before scale); 0.5 by default.
    float radius() const { return radius_; }
    void setRadius(float value) { radius_ = value; MarkShapeChanged(); }
    /// Whole length with both caps (m, before scale); 2 by default.
    float height() const { return height_; }
    void setHeight(float value) { height_ = value; MarkShapeChanged(); }
    /// Long axis: 0 X, 1 Y (default), 2 Z; other values count as Y.
    int direction() const { return direction_; }
    void setDirection(int value) { direction_ = value; MarkShapeChanged(); }

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
    Vector3 LocalCenter() const override { return center_; }

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};
