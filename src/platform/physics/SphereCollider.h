#pragma once

#include "platform/physics/Collider.h"

/// A sphere around `center`; its radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    /// Centre in local space (m).
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& value) { center_ = value; MarkShapeChanged(); }
    /// Radius (m, before scale); 0.5 by default.
    float radius() const { return radius_; }
    void setRadius(float value) { radius_ = value; MarkShapeChanged(); }

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
    Vector3 LocalCenter() const override { return center_; }

private:
    Vector3 center_;
    float radius_ = 0.5f;
};
