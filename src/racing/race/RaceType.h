#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tarvik {

/// The race modes; stored as 32-bit integers.
enum class RaceType : std::int32_t {
    Circuit = 0,
    LapKnockout = 1,
    TimeTrial = 2,
    SpeedTrap = 3,
    Checkpoints = 4,
    Elimination = 5,
    Drift = 6
};

/// Where a race stands; changed only by RaceManager::SwitchRaceState.
enum class RaceState : std::int32_t { StartingGrid = 0, Racing = 1, Paused = 2, Complete = 3, KnockedOut = 4, Replay = 5 };

/// How the player's grid slot is chosen.
enum class PlayerSpawnPosition : std::int32_t { Randomized = 0, Selected = 1 };

/// How opponent templates are picked.
enum class AISpawnType : std::int32_t { Randomized = 0, Order = 1 };

/// Whether lap clocks count up or down.
enum class TimerType : std::int32_t { CountUp = 0, CountDown = 1 };

/// The member's own name ("Circuit", "LapKnockout", ...).
std::string RaceTypeName(RaceType type);

/// The race type named exactly `name`; empty for any other text.
std::optional<RaceType> ParseRaceType(const std::string& name);

}  // namespace Tarvik
