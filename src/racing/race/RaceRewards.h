#pragma once

#include <string>

namespace Tarvik {

/// What one finishing position pays in the racing core's own purse and unlocks.
struct RaceRewards {
    int currency = 0;
    std::string vehicleUnlock;
    std::string trackUnlock;
};

}  // namespace Tarvik
