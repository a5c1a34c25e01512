#pragma once

#include <cstdio>
#include <vector>

namespace Tarvik {
class Statistics;
}

/// What the career made of the player's race: the position and stars it was handed and
/// how the profile's coins, experience and level changed.
struct RaceOutcome {
    bool handedOver = false;  ///< the career received a race end
    int position = 0;
    int stars = 0;
    int coinsGained = 0, coins = 0;
    int experienceGained = 0, level = 0;
};

/// Prints a finished race for a person reading the terminal.
class RaceReport {
public:
    /// The standings by race position: position, name, bike, total time, best lap, status.
    static void PrintStandings(std::FILE* out, std::vector<Tarvik::Statistics*> racers);
    /// The stars and rewards the career gave (or why it gave none).
    static void PrintOutcome(std::FILE* out, const RaceOutcome& outcome);
    /// Per racer: average and top speed (km/h), respawns, time off the road and going the
    /// wrong way (s); then the averages per difficulty.
    static void PrintProfile(std::FILE* out, const std::vector<Tarvik::Statistics*>& racers);
    /// "simulated S s in W s (R x real time)".
    static void PrintSpeed(std::FILE* out, double simulatedSeconds, double wallSeconds);
};
