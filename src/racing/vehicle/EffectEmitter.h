#pragma once

#include "platform/runtime/Component.h"

namespace Tarvik {

/// A particle effect on a bike (nitro flame, skid smoke): whether it streams particles and
/// how many single particles it was asked for. The renderer draws from these counts.
class EffectEmitter : public Component {
public:
    /// Streams particles by itself while true.
    bool emission = true;

    /// Emits `count` particles at once.
    void Emit(int count) { emitted_ += count; }
    /// Particles emitted one by one since creation.
    long emitted() const { return emitted_; }

private:
    long emitted_ = 0;
};

}  // namespace Tarvik
