#pragma once

#include "platform/runtime/Component.h"

class Transform;

namespace Tarvik {

/// A floating marker above a racer: a fixed height over its start, following it across the
/// ground and turning only about the vertical.
class RacerPointer : public Component {
public:
    Transform* target = nullptr;
    float height = 25.0f;   ///< m above the racer's starting height
    float wantedHeight = 0;  ///< runtime: world height in m

    void LateUpdate() override;

private:
    bool placed_ = false;
    bool drawnOnly_ = false;  // it and its parts are only drawn (known once placed)
};

}  // namespace Tarvik
