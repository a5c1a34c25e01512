#pragma once

#include "app/LaunchOptions.h"
#include "app/RaceReport.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Tarvik {
class Statistics;
}

/// A race run from the command line: opens the Boot scene, launches through the stage
/// manager as the menus do, lets the fixed steps run until the race is over and prints
/// the standings and what the career gave.
class HeadlessRace {
public:
    explicit HeadlessRace(const LaunchOptions& options) : options_(options) {}

    /// Prepares the race `race` ("quick" or a stage id) and returns the scene to open;
    /// empty, with `error` set, when there is no such stage or no race can be set up.
    static std::string Launch(const std::string& race, std::string& error);
    /// Runs the race to its end, printing to `out`: 0 when it ended, 1 on a timeout or a
    /// race without racers, 2 for a wrong race name. Expects the build list registered.
    int Run(std::FILE* out);
    /// A digest of every racer's pose and the standings, to compare two runs.
    std::uint64_t StateHash() const;
    /// Simulated seconds of the race scene.
    double simulatedSeconds() const { return simulated_; }

private:
    enum class Step { Running, Over, Failed };
    Step Advance();
    bool TakeOver();
    bool RaceOver() const;
    float TimeLimit() const;
    void Report(std::FILE* out, double wallSeconds) const;

    LaunchOptions options_;
    std::vector<Tarvik::Statistics*> racers_;
    RaceOutcome outcome_;
    int coinsBefore_ = 0, experienceBefore_ = 0, levelBefore_ = 0;
    double simulated_ = 0;
};
