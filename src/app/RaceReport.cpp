/*
 * Turns racers and outcome figures into aligned text on the stream it is given. Racers and outcome
 * are only read, and speeds stay in m/s until they are printed. The standings and the profile both
 * take a racer list: the first sorts its copy by rank, the second keeps the given order and ends
 * with one average row per difficulty.
 */
#include "app/RaceReport.h"

#include "app/RacerProfile.h"
#include "platform/runtime/GameObject.h"
#include "racing/ai/OpponentControl.h"
#include "racing/progress/Statistics.h"
#include "racing/race/AiDifficulty.h"
#include "racing/race/RaceManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string>

using Tarvik::Statistics;

namespace {
constexpr float kKmh = 3.6f;

const char* Status(const Statistics& racer) {
    // Finished is tested first, so a racer with both flags set shows as finished.
    if (racer.finishedRace) return "finished";
    if (racer.knockedOut) return "out";
    return "racing";
}

std::string Difficulty(const Statistics& racer) {
    auto* driver = racer.GetComponent<Tarvik::OpponentControl>();
    // Goes by the component, not by isPlayer: a player's bike that carries an OpponentControl is
    // listed under that driver's difficulty.
    if (!driver) return "Player";
    return Tarvik::AiDifficultyName(driver->difficulty);
}

struct Sum {
    int racers = 0, respawns = 0;
    float average = 0, top = 0, offRoad = 0, wrongWay = 0;
};
}  // namespace

void RaceReport::PrintStandings(std::FILE* out, std::vector<Statistics*> racers) {
    // Sorts the by-value copy, so the caller's order stays as it was; racers with equal rank may
    // come out in either order.
    std::sort(racers.begin(), racers.end(), [](auto* a, auto* b) { return a->rank < b->rank; });
    fmt::print(out, "{:>3}  {:<18} {:<12} {:>9}  {:>9}  {}\n", "pos", "name", "bike", "total", "best lap", "status");
    for (const Statistics* racer : racers) {
        std::string best = racer->bestLapCounter > 0 ? Tarvik::RaceManager::FormatTime(racer->bestLapCounter) : "-";
        std::string name = racer->racerName() + (racer->isPlayer() ? " *" : "");
        fmt::print(out, "{:>3}  {:<18} {:<12} {:>9}  {:>9}  {}\n", racer->rank, name, racer->racerDetails.vehicleName,
                   Tarvik::RaceManager::FormatTime(racer->totalTimeCounter), best, Status(*racer));
    }
}

void RaceReport::PrintOutcome(std::FILE* out, const RaceOutcome& outcome) {
    if (!outcome.handedOver) {
        fmt::print(out, "no race result for the career (the player did not finish)\n");
        return;
    }
    fmt::print(out, "result: position {}, {} star{}\n", outcome.position, outcome.stars, outcome.stars == 1 ? "" : "s");
    fmt::print(out, "rewards: {:+} coins (now {}), {:+} experience (level {})\n", outcome.coinsGained, outcome.coins,
               outcome.experienceGained, outcome.level);
}

void RaceReport::PrintProfile(std::FILE* out, const std::vector<Statistics*>& racers) {
    fmt::print(out, "{:<18} {:<8} {:>9} {:>9} {:>8} {:>9} {:>10}\n", "racer", "level", "avg km/h", "top km/h", "respawns",
               "off-road", "wrong-way");
    std::map<std::string, Sum> sums;
    for (const Statistics* racer : racers) {
        const auto* p = racer->GetComponent<RacerProfile>();
        if (!p) continue;
        std::string level = Difficulty(*racer);
        fmt::print(out, "{:<18} {:<8} {:>9.1f} {:>9.1f} {:>8} {:>8.1f}s {:>9.1f}s\n", racer->racerName(), level,
                   p->averageSpeed() * kKmh, p->topSpeed * kKmh, p->respawns, p->offRoadTime, p->wrongWayTime);
        // The first use of a level creates a zeroed Sum, and its racers count is raised at once,
        // so the divisor n below is at least 1.
        Sum& s = sums[level];
        ++s.racers, s.respawns += p->respawns, s.average += p->averageSpeed(), s.top += p->topSpeed;
        s.offRoad += p->offRoadTime, s.wrongWay += p->wrongWayTime;
    }
    for (const auto& [level, s] : sums) {
        float n = static_cast<float>(s.racers);
        // Each racer weighs the same whatever its riding time: averages of 20 and 30 m/s give 25
        // m/s, printed as 90.0.
        fmt::print(out, "average {:<10} {:>9.1f} {:>9.1f} {:>8.2f} {:>8.1f}s {:>9.1f}s  ({} racers)\n", level,
                   s.average / n * kKmh, s.top / n * kKmh, s.respawns / n, s.offRoad / n, s.wrongWay / n, s.racers);
    }
}

void RaceReport::PrintSpeed(std::FILE* out, double simulatedSeconds, double wallSeconds) {
    // 120 s simulated in 1.5 s gives 80; a wall time of zero gives 0 instead of a division by
    // zero.
    double ratio = wallSeconds > 0 ? simulatedSeconds / wallSeconds : 0.0;
    fmt::print(out, "simulated {:.1f} s in {:.2f} s ({:.0f} x real time)\n", simulatedSeconds, wallSeconds, ratio);
}
