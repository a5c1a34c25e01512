#pragma once

#include "platform/runtime/Component.h"

#include <cstdint>

namespace Tarvik {

/// What a gate counts for: speed in a speed-trap race, extra time in a checkpoints race.
enum class CheckpointType : std::int32_t { Speedtrap = 0, TimeCheckpoint = 1 };

/// A trigger gate below the race manager's checkpoint container.
class Checkpoint : public Component {
public:
    CheckpointType checkpointType = CheckpointType::Speedtrap;
    float timeToAdd = 10.0f;  ///< seconds added to the clock at a time checkpoint
};

/// Only groups the checkpoint gates of a track.
class CheckpointContainer : public Component {};

}  // namespace Tarvik
