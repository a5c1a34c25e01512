/*
 * Generates box and cylinder geometry. Both shapes clear the arrays, then append faces that own
 * their vertices, so that each face can carry its own flat normal. The vertices and normals grow
 * in step, and the triangles index into both.
 */
#include "racing/vehicle/templates/ModelMesh.h"

#include "platform/runtime/Mathf.h"

namespace Tarvik {

// Corner order decides the facing: a, b, c, d clockwise to a viewer gives a normal pointing at
// that viewer, and the reverse order turns the face away.
void ModelMesh::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    auto first = static_cast<std::uint32_t>(vertices.size());
    Vector3 normal = Vector3::Cross(b - a, c - a).normalized();
    for (const Vector3& v : {a, b, c, d}) {
        vertices.push_back(v);
        normals.push_back(normal);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) triangles.push_back(first + i);
}

void ModelMesh::SetBox(const Vector3& center, const Vector3& size) {
    vertices.clear(), normals.clear(), triangles.clear();
    Vector3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) { return center + Vector3{x * h.x, y * h.y, z * h.z}; };
    AddQuad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));  // back
    AddQuad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1));      // front
    AddQuad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1));  // left
    AddQuad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));      // right
    AddQuad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // top
    AddQuad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1));  // bottom
}

void ModelMesh::SetCylinder(float radius, float width, int segments) {
    vertices.clear(), normals.clear(), triangles.clear();
    float x = width * 0.5f;
    // Angle 0 points along +Z and a quarter turn along +Y: with 12 segments, i = 3 gives (side,
    // radius, 0).
    auto rim = [&](int i, float side) {
        float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        return Vector3{side, Mathf::Sin(a) * radius, Mathf::Cos(a) * radius};
    };
    for (int i = 0; i < segments; ++i) AddQuad(rim(i, -x), rim(i + 1, -x), rim(i + 1, x), rim(i, x));
    for (float side : {-x, x}) {
        auto centre = static_cast<std::uint32_t>(vertices.size());
        Vector3 normal{side > 0 ? 1.0f : -1.0f, 0, 0};
        vertices.push_back({side, 0, 0});
        normals.push_back(normal);
        // One more rim vertex than segments, the last repeating the first, so a + 1 below needs no
        // wrapping: for i = 11 of 12 it is centre + 13.
        for (int i = 0; i <= segments; ++i) {
            vertices.push_back(rim(i, side));
            normals.push_back(normal);
        }
        for (int i = 0; i < segments; ++i) {
            auto a = centre + 1 + static_cast<std::uint32_t>(i);
            // The two caps face opposite ways, so their index order is reversed to keep both
            // clockwise from outside.
            if (side > 0) triangles.insert(triangles.end(), {centre, a + 1, a});
            else triangles.insert(triangles.end(), {centre, a, a + 1});
        }
    }
}

void ModelMesh::Bounds(Vector3& min, Vector3& max) const {
    // Starting from a real vertex keeps the origin out of the bounds of an off-centre mesh.
    min = max = vertices.empty() ? Vector3::zero() : vertices.front();
    for (const Vector3& v : vertices) {
        min = Vector3::Min(min, v);
        max = Vector3::Max(max, v);
    }
}

}  // namespace Tarvik
