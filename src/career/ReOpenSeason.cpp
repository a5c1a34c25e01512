/*
 * Holds one process-wide flag and registers its return to false.
 */
#include "career/ReOpenSeason.h"

#include "platform/runtime/StaticState.h"

bool ReOpenSeason::reOpen = false;

namespace {
const bool registered = StaticState::Register([] { ReOpenSeason::reOpen = false; });
}
