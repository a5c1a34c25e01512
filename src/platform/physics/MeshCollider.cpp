#include "platform/physics/MeshCollider.h"

#include "platform/physics/MeshBvh.h"

#include "platform/runtime/Debug.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cstring>
#include <memory>

namespace {
// The arrays Bullet's mesh points into; a base class so it is built before the shape.
struct MeshArrays {
    std::unique_ptr<btScalar[]> points;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;

    MeshArrays(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, const Vector3& scale)
        : indices(triangles) {
        // Every point is written below but the last vertex's fourth lane, which the bounds read
        // and never use; it is zeroed so nothing unset is ever read.
        points = std::make_unique_for_overwrite<btScalar[]>(vertices.size() * 3 + 1);
        points[vertices.size() * 3] = 0;
        btScalar* point = points.get();
        for (const Vector3& v : vertices) {
            point[0] = v.x * scale.x, point[1] = v.y * scale.y, point[2] = v.z * scale.z;
            point += 3;
        }
        btIndexedMesh mesh;
        mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        mesh.m_triangleIndexStride = 3 * sizeof(int);
        mesh.m_numVertices = static_cast<int>(vertices.size());
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(points.get());
        mesh.m_vertexStride = 3 * sizeof(btScalar);
        array.addIndexedMesh(mesh, PHY_INTEGER);
        PresetBounds();
    }

    // Bullet would find the same bounds with six passes over every triangle before building
    // its tree: the corners of the vertices the triangles use, exactly. A vertex is read as
    // four lanes (the fourth unread) that choose as setMin / setMax's one float does.
    void PresetBounds() {
        using Lanes = btScalar __attribute__((vector_size(16)));
        // Without setMin / setMax's branches (the meshes are never empty).
        Lanes low = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT, 0}, high = -low;
        for (int index : indices) {
            Lanes p;
            std::memcpy(&p, &points[static_cast<size_t>(index) * 3], sizeof p);
            low = p < low ? p : low;
            high = high < p ? p : high;
        }
        array.setPremadeAabb(btVector3(low[0], low[1], low[2]), btVector3(high[0], high[1], high[2]));
    }
};

class OwnedMeshShape : private MeshArrays, public btBvhTriangleMeshShape {
public:
    OwnedMeshShape(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, const Vector3& scale)
        : MeshArrays(vertices, triangles, scale), btBvhTriangleMeshShape(&array, true, false) {
        // Bullet's tree, built faster; a mesh our builder cannot index gets Bullet's own build.
        auto bvh = std::make_unique<MeshBvh>();
        if (bvh->Build(array, getLocalAabbMin(), getLocalAabbMax())) {
            setOptimizedBvh(bvh.get());
            bvh_ = std::move(bvh);
        } else {
            buildOptimizedBvh();
        }
    }

private:
    std::unique_ptr<MeshBvh> bvh_;  // the shape only borrows it
};

bool Valid(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
    if (triangles.empty() || triangles.size() % 3 != 0) return false;
    // The lowest and highest index, without a branch per index.
    int lowest = triangles[0], highest = lowest;
    for (int index : triangles) lowest = index < lowest ? index : lowest, highest = index > highest ? index : highest;
    return lowest >= 0 && static_cast<size_t>(highest) < vertices.size();
}
}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    if (!Valid(vertices, triangles)) {
        Debug::LogError("MeshCollider on '{}': the mesh needs index triples within its {} vertices "
                        "(got {} indices); it collides with nothing", name(), vertices.size(), triangles.size());
        vertices.clear();
        triangles.clear();
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vector3& scale) const {
    if (triangles_.empty()) return std::make_unique<btCompoundShape>();  // touches nothing
    return std::make_unique<OwnedMeshShape>(vertices_, triangles_, scale);
}
