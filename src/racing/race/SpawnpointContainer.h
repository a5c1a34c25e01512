#pragma once

#include "platform/runtime/Component.h"
#include "platform/uikit/Color.h"

#include <vector>

class Transform;

namespace Tarvik {

/// Holds the start positions of a track, in grid order (slot 1 first).
class SpawnpointContainer : public Component {
public:
    std::vector<Transform*> spawnpoints;
    Color color = {0.0f, 1.0f, 0.0f, 1.0f};  ///< editor drawing only

    /// Fills `spawnpoints` from the descendants of this object when the scene set none.
    void Awake() override;
};

}  // namespace Tarvik
