/*
 * Builds and checks triangle geometry held in parallel arrays, where one index names a position, a
 * normal and a colour. Vertices can be added singly, or in bulk through Writer, which grows the
 * arrays once and then fills them by cursor. Whichever way is used, the three vertex arrays must
 * stay equally long and the indices within them, which IsValid tests.
 */
#include "platform/render/Mesh.h"

Vector3 Mesh::Bounds::extents() const {
    // An empty box still has its inverted start values, which would give hugely negative extents.
    // Testing x is enough because bounds() updates all axes together.
    if (min.x > max.x) return Vector3::zero();
    return (max - min) * 0.5f;
}

int Mesh::AddVertex(const Vector3& position, const Vector3& normal, Rgba color) {
    vertices.push_back(position);
    normals.push_back(normal);
    colors.push_back(color);
    return static_cast<int>(vertices.size()) - 1;
}

void Mesh::AddTriangle(int a, int b, int c) {
    triangles.insert(triangles.end(), {a, b, c});
}

void Mesh::AddQuad(int a, int b, int c, int d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

// The cursors start at the old sizes, so new elements land behind the existing ones. Until
// written, the added indices are 0.
Mesh::Writer::Writer(Mesh& mesh, std::size_t vertices, std::size_t quads)
    : mesh_(mesh), vertex_(mesh.vertices.size()), normal_(mesh.normals.size()), color_(mesh.colors.size()),
      index_(mesh.triangles.size()) {
    // resize grows by doubling, so many small writers in a row move little.
    mesh.vertices.resize(vertex_ + vertices);
    mesh.normals.resize(normal_ + vertices);
    mesh.colors.resize(color_ + vertices);
    // Two triangles of three indices make 6 per quad; a box's 6 quads take 36.
    mesh.triangles.resize(index_ + 6 * quads);
}

void Mesh::AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& size, Rgba color) {
    // Each face has its own 4 corners, 24 in all, because corners shared between faces could not
    // carry flat normals.
    Writer writer(*this, 24, 6);
    const Vector3 axes[3] = {rotation * Vector3::right(), rotation * Vector3::up(), rotation * Vector3::forward()};
    const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    for (int axis = 0; axis < 3; ++axis) {
        // Taking the next two axes cyclically keeps Cross(u, v) along +axis: for axis 1 (up), u is
        // forward and v is right.
        const Vector3 u = axes[(axis + 1) % 3] * half[(axis + 1) % 3], v = axes[(axis + 2) % 3] * half[(axis + 2) % 3];
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 normal = axes[axis] * sign, face = center + normal * half[axis];
            // Cross(u, v) is +axis, so the corner order flips for the far face.
            const Vector3 a = face - u - v, b = sign > 0 ? face + u - v : face - u + v, c = face + u + v,
                          d = sign > 0 ? face - u + v : face + u - v;
            // Last corner first, as boxes have always been laid out.
            const int first = writer.Vertex(d, normal, color);
            writer.Vertex(c, normal, color), writer.Vertex(b, normal, color), writer.Vertex(a, normal, color);
            // The corners were stored d, c, b, a, so counting down from first + 3 gives a-b-c-d,
            // which faces outward.
            writer.Quad(first + 3, first + 2, first + 1, first);
        }
    }
}

void Mesh::Append(const Mesh& other) {
    // Taken before the vertices grow: with 8 already here, the other mesh's index 0 becomes 8.
    const int offset = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    triangles.reserve(triangles.size() + other.triangles.size());
    for (int index : other.triangles) triangles.push_back(index + offset);
}

bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0) return false;
    if (normals.size() != vertices.size() || colors.size() != vertices.size()) return false;
    const int count = static_cast<int>(vertices.size());
    for (int index : triangles)
        if (index < 0 || index >= count) return false;
    return true;
}

// With no vertices the box stays inverted, min above max.
Mesh::Bounds Mesh::bounds() const {
    Bounds box;
    for (const Vector3& v : vertices) {
        box.min = Vector3::Min(box.min, v);
        box.max = Vector3::Max(box.max, v);
    }
    return box;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    triangles.clear();
}
