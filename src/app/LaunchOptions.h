#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// What the command line asked for.
struct LaunchOptions {
    bool headless = false;
    std::string dataDir;               ///< empty: the default data folder
    std::optional<std::uint32_t> seed; ///< empty: seeded from the clock
    std::optional<long> frames;        ///< empty: run until the player quits
    std::string scene;                 ///< empty: the first scene of the build list
    std::string race;                  ///< "quick", a stage id, or empty: no race launch
    bool autopilot = false;            ///< computer control drives the player's bike
    bool profile = false;              ///< print per-racer driving figures after a race
    bool realtime = false;             ///< headless: keep to wall-clock time (default: fast)
};
