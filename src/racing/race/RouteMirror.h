#pragma once

#include "platform/runtime/Component.h"

namespace Tarvik {

/// The track's mirror-mode switch, on the race manager's object. The race manager calls
/// Init before it reads its path and spawn containers; it may point them at mirrored ones.
class RouteMirror : public Component {
public:
    /// Chooses the normal or the mirrored layout for the current stage.
    virtual void Init() = 0;
};

}  // namespace Tarvik
