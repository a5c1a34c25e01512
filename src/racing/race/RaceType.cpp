/*
 * Turns race types into names and back through one table, matching names exactly.
 */
#include "racing/race/RaceType.h"

#include <array>

namespace Tarvik {

namespace {
// Entries must follow the order of RaceType's values, since both functions cast between table
// position and type.
constexpr std::array<const char*, 7> kNames = {"Circuit",     "LapKnockout", "TimeTrial", "SpeedTrap",
                                               "Checkpoints", "Elimination", "Drift"};
}

std::string RaceTypeName(RaceType type) {
    auto index = static_cast<std::size_t>(type);
    return index < kNames.size() ? kNames[index] : "";
}

std::optional<RaceType> ParseRaceType(const std::string& name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<RaceType>(i);
    return std::nullopt;
}

}  // namespace Tarvik
