#pragma once

#include "platform/runtime/Component.h"

namespace Tarvik {

/// A trigger before a corner: computer riders inside it hold their speed to `targetSpeed`.
class Brakezone : public Component {
public:
    /// Wanted speed in the bike's speed unit (mph by default).
    float targetSpeed = 50;
};

}  // namespace Tarvik
