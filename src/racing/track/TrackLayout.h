#pragma once

#include "platform/runtime/Component.h"

#include <string>
#include <vector>

class MeshFilter;
class Transform;

namespace Tarvik {

/// On a built track's root: where its parts are, for the race manager, the mirror setter and
/// the tree assigner to be wired to. The brake zones belong to one race direction, so each
/// frame the zone containers follow whichever route container is active.
class TrackLayout : public Component {
public:
    std::string trackName;
    float lapLength = 0;  ///< m along the centre line
    Transform* pathContainer = nullptr;
    Transform* pathMirrorContainer = nullptr;
    Transform* spawnContainer = nullptr;
    Transform* spawnMirrorContainer = nullptr;
    Transform* lineasSalidaContainer = nullptr;
    Transform* lineasSalidaMirrorContainer = nullptr;
    Transform* checkpointContainer = nullptr;
    /// s a checkpoints race's clock needs at the start to reach the first gate in either
    /// direction (0: no time gates; the race manager keeps its own).
    float firstCheckpointSeconds = 0;
    Transform* brakezoneContainer = nullptr;
    Transform* brakezoneMirrorContainer = nullptr;
    Transform* finishLine = nullptr;
    std::vector<MeshFilter*> trees;

    /// Switches the brake-zone containers to match the route containers.
    void Update() override;
};

}  // namespace Tarvik
