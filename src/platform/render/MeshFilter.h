#pragma once

#include "platform/render/Mesh.h"
#include "platform/runtime/Component.h"

#include <memory>

/// Holds the mesh an object shows; the mesh may be shared between objects.
class MeshFilter : public Component {
public:
    /// The mesh shown; null shows nothing.
    std::shared_ptr<const Mesh> mesh;
};
