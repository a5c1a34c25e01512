#pragma once

#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

#include <cstddef>
#include <vector>

/// Triangles made in code: positions, normals and colours per vertex, index triples, and
/// the box around them. Shared by a MeshFilter (to draw) and a MeshCollider (to collide).
class Mesh {
public:
    /// A vertex colour, each channel 0..1.
    struct Rgba {
        float r = 1, g = 1, b = 1, a = 1;
        bool operator==(const Rgba&) const = default;
    };
    /// An axis-aligned box in metres (min above max while empty).
    struct Bounds {
        Vector3 min{1e30f, 1e30f, 1e30f};
        Vector3 max{-1e30f, -1e30f, -1e30f};
        /// Half the edge lengths (m); zero when empty.
        Vector3 extents() const;
        /// The middle of the box.
        Vector3 center() const { return (min + max) * 0.5f; }
    };

    std::vector<Vector3> vertices;   ///< local positions (m)
    std::vector<Vector3> normals;    ///< unit normals, one per vertex
    std::vector<Rgba> colors;        ///< one per vertex
    std::vector<int> triangles;      ///< index triples (a, b, c): Cross(b - a, c - a) points to the front

    /// Adds a vertex; returns its index.
    int AddVertex(const Vector3& position, const Vector3& normal, Rgba color);
    /// Adds one triangle by vertex indices.
    void AddTriangle(int a, int b, int c);
    /// Adds the quad a-b-c-d as two triangles (a-b-c, a-c-d).
    void AddQuad(int a, int b, int c, int d);
    /// Adds a box with flat faces: centre and edge lengths in metres, turned by `rotation`.
    void AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& size, Rgba color);
    /// Appends another mesh's vertices and triangles.
    void Append(const Mesh& other);
    /// Number of triangles.
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    /// True when every index names a vertex, the index count is a multiple of 3 and every
    /// vertex has a normal and a colour.
    bool IsValid() const;
    /// The box around every vertex.
    Bounds bounds() const;
    /// Drops everything.
    void Clear();

    /// Writes new vertices and quads straight into a mesh's arrays, grown once up front for
    /// as many as are asked for: write exactly that many.
    class Writer {
    public:
        /// Grows `mesh` by `vertices` vertices and `quads` quads (two triangles each).
        Writer(Mesh& mesh, std::size_t vertices, std::size_t quads);
        /// Sets the next new vertex; returns its index.
        int Vertex(const Vector3& position, const Vector3& normal, Rgba color) {
            mesh_.normals[normal_++] = normal;
            mesh_.colors[color_++] = color;
            mesh_.vertices[vertex_] = position;
            return static_cast<int>(vertex_++);
        }
        /// Sets the next new quad a-b-c-d, as AddQuad makes it.
        void Quad(int a, int b, int c, int d) {
            int* triangle = mesh_.triangles.data() + index_;
            triangle[0] = a, triangle[1] = b, triangle[2] = c, triangle[3] = a, triangle[4] = c, triangle[5] = d;
            index_ += 6;
        }

    private:
        Mesh& mesh_;
        std::size_t vertex_, normal_, color_, index_;  // each array's next new element
    };
};
