/*
 * Keeps the reward hook empty until it is plugged in, and registers its reset.
 */
#include "racing/race/PolePosition.h"

#include "platform/runtime/StaticState.h"

namespace Tarvik {

std::function<bool()> PolePosition::rewardFlag;

namespace {
const bool registered = StaticState::Register([] { PolePosition::rewardFlag = nullptr; });
}

}  // namespace Tarvik
