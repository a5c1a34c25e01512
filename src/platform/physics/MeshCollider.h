#pragma once

#include "platform/physics/Collider.h"

#include <vector>

/// A static triangle mesh (a road, a wall). Triangles are index triples into `vertices`
/// (m, local space). Meant for colliders without a rigid body: a body made of a mesh
/// collides as the mesh only against convex shapes.
class MeshCollider : public Collider {
public:
    /// Replaces the mesh. A bad mesh (an index out of range, a count not a multiple of 3)
    /// is refused with an error and the collider then collides with nothing.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};
