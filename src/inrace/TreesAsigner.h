#pragma once

#include "platform/render/Mesh.h"
#include "platform/runtime/Component.h"

#include <memory>
#include <vector>

class MeshFilter;

namespace Tarvik {
class TrackLayout;
}

/// Dresses a track's tree holders with tree models drawn at random, once when asked.
class TreesAsigner : public Component {
public:
    /// The tree holders.
    std::vector<MeshFilter*> trees;
    /// Tree models to draw from: the first four are used.
    std::vector<std::shared_ptr<const Mesh>> treesMesh;
    /// Set in the layout to ask for one assignment; cleared once done.
    bool assign = false;

    void Update() override;
    /// Takes the tree holders of a built track.
    void UseTrack(const Tarvik::TrackLayout& track);
    /// Gives every holder one of the first four models, drawn uniformly.
    void Assign();
};
