#pragma once

#include <cstdint>

namespace Tarvik {

/// What a computer rider is doing: following the route or passing the racer in front.
enum class AiState : std::int32_t { FollowingPath = 0, Overtaking = 1 };

}  // namespace Tarvik
