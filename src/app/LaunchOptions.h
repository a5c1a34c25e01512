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
};
