#pragma once

#include "platform/physics/Collider.h"

/// A box around `center` with edge lengths `size` (m, in the object's local space).
class BoxCollider : public Collider {
public:
    /// Centre in local space (m).
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& value) { center_ = value; MarkShapeChanged(); }
    /// Edge lengths in local space (m); (1, 1, 1) by default.
    Vector3 size() const { return size_; }
    void setSize(const Vector3& value) { size_ = value; MarkShapeChanged(); }

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
    Vector3 LocalCenter() const override { return center_; }

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};
