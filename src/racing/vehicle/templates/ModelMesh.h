#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tarvik {

/// A low-poly model part as data, in its object's local space (m): triangles with flat
/// normals and one colour. The renderer draws these; until then they are the bike's look.
class ModelMesh : public Component {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<std::uint32_t> triangles;  ///< index triples, clockwise seen from outside
    Vector3 color{1, 1, 1};                ///< linear RGB 0..1
    std::string material;                  ///< "paint", "tyre", "light", "skin", …

    /// Replaces the mesh with a box of `size` around `center`.
    void SetBox(const Vector3& center, const Vector3& size);
    /// Replaces the mesh with a cylinder along local X (a wheel): `radius`, `width` (m).
    void SetCylinder(float radius, float width, int segments = 12);
    /// Smallest and largest corner of the vertices (zero when empty).
    void Bounds(Vector3& min, Vector3& max) const;

private:
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);
};

}  // namespace Tarvik
