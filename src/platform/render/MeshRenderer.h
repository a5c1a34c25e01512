#pragma once

#include "platform/render/Mesh.h"
#include "platform/runtime/Component.h"

#include <string>

/// Draws the object's MeshFilter mesh with a named material, tinted by `color` (the
/// vertex colours are multiplied by it).
class MeshRenderer : public Component {
public:
    /// The look to draw with ("Asphalt", "Grass", ...); empty: plain vertex colours.
    std::string materialName;
    /// Multiplies the vertex colours.
    Mesh::Rgba color;
};
