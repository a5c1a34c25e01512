/*
 * Plays one race in a frame loop and turns it into an exit status. Run loads the Boot scene, has
 * Launch turn the race name into a scene, notes coins and experience, then steps frames and asks
 * Advance after each whether to go on. Advance needs TakeOver to fill racers_ before it can judge
 * the end or the time limit. The OnEndGame handler fills outcome_ along the way, and Report joins
 * it with the noted figures.
 */
#include "app/HeadlessRace.h"

#include "app/RacerProfile.h"
#include "career/StageManager.h"
#include "content/StageInfo.h"
#include "core/GuiManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"
#include "racing/race/RacerDrivers.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

using namespace Tarvik;

namespace {
// One fixed step per frame: the simulation runs exactly as the fixed step says.
constexpr double kStep = 0.02;
// Before the racers are on the grid, a race scene that places none is given up after this.
constexpr float kSpawnLimit = 10.0f;
// A bike that averages less than this (m/s) over the race is stuck; the race is cut there.
constexpr float kSlowestPace = 5.0f;

// Experience over all levels reached, so that a level-up does not read as a loss.
int TotalExperience() {
    int total = GuiManager::playerPx();
    int level = std::min(GuiManager::playerLevel(), 10000);
    // Starts at 2, so level 1 adds nothing. Say levels 2 and 3 need 80 and 100: going from level 2
    // with 90 points to level 3 with 10 takes the total from 170 to 190, a gain of 20, where the
    // raw points would show -80.
    for (int l = 2; l <= level; ++l) total += GuiManager::CalculateRequirePx(l);
    return total;
}

std::string StageIds() {
    std::string ids;
    for (const auto& stage : GuiManager::stages()) ids += (ids.empty() ? "" : ", ") + stage->id;
    return ids;
}

// The hash is carried from call to call, so the digest depends on the order of the Mix calls as
// well as on the bytes.
void Mix(std::uint64_t& hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;  // FNV-1a
}
}  // namespace

std::string HeadlessRace::Launch(const std::string& race, std::string& error) {
    // Tested before the stage ids, so a stage whose id is "quick" cannot be reached by name.
    if (race == "quick") {
        std::string scene = StageManager::QuickRace();
        if (scene.empty()) error = "--race quick: no stage or no bike to race (see the log)";
        return scene;
    }
    for (const auto& stage : GuiManager::stages()) {
        if (stage->id != race) continue;
        if (StageManager::LevelSetup(*stage)) return stage->sceneName;
        error = "--race " + race + ": no bike to race (see the log)";
        return {};
    }
    error = fmt::format("--race: no stage with id \"{}\" (stages: {}; or quick)", race, StageIds());
    return {};
}

int HeadlessRace::Run(std::FILE* out) {
    SceneManager::LoadScene("Boot");
    PlayerLoop::Frame(kStep);  // the Boot scene's managers and catalogues come up
    std::string error;
    std::string scene = Launch(options_.race, error);
    if (scene.empty()) {
        std::fprintf(stderr, "redline: %s\n", error.c_str());
        return 2;
    }
    // Read after Launch and before the race scene loads, so the reported gains leave out whatever
    // came earlier.
    coinsBefore_ = GuiManager::coins();
    experienceBefore_ = TotalExperience();
    // Subscribed before the scene loads so that no race end is missed; the handler captures this,
    // so it is removed once the loop ends.
    auto token = GuiManager::OnEndGame.Subscribe([this](int position, int stars) {
        outcome_.handedOver = true;
        outcome_.position = position;
        outcome_.stars = stars;
    });
    SceneManager::LoadScene(scene);
    auto wallStart = std::chrono::steady_clock::now();
    double startTime = Time::time();
    Step step = Step::Running;
    while (step == Step::Running) {
        PlayerLoop::Frame(kStep);
        simulated_ = Time::time() - startTime;
        step = Advance();
        // Each deadline counts from wallStart, so sleep errors do not add up: with simulated_ at
        // 1.5 the thread wakes 1.5 s after the start. After a slow frame the deadline has passed
        // and the loop catches up without sleeping.
        if (options_.realtime) std::this_thread::sleep_until(wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(simulated_)));
    }
    GuiManager::OnEndGame.Unsubscribe(token);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (step == Step::Failed && racers_.empty()) return 1;
    Report(out, wall);  // a timed-out race too: its standings show who did not get round
    return step == Step::Failed ? 1 : 0;
}

HeadlessRace::Step HeadlessRace::Advance() {
    // TakeOver is retried each frame until it finds racers and then not again, so racers_ keeps
    // the set found on that first success.
    if (racers_.empty() && !TakeOver()) {
        if (simulated_ < kSpawnLimit) return Step::Running;
        std::fprintf(stderr, "redline: the race scene placed no racers (see the log)\n");
        return Step::Failed;
    }
    // Checked before the time limit, so a race that ends in the very frame that passes the limit
    // still counts as over.
    if (RaceOver()) return Step::Over;
    if (simulated_ > TimeLimit()) {
        std::fprintf(stderr, "redline: timeout: the race was not over after %.0f simulated seconds\n", simulated_);
        for (const Statistics* racer : racers_) {
            if (racer->finishedRace || racer->knockedOut) continue;
            Vector3 p = racer->transform()->position();
            std::fprintf(stderr, "  still racing: %s, lap %d, node %d of %zu, at (%.0f, %.0f, %.0f)\n",
                         racer->racerName().c_str(), racer->lap, racer->currentNodeNumber, racer->path.size(), p.x, p.y, p.z);
        }
        return Step::Failed;
    }
    return Step::Running;
}

// Once the racers are on the grid: computer control for the player, profiles for all.
bool HeadlessRace::TakeOver() {
    if (!RaceManager::instance) return false;
    racers_ = Object::FindObjectsOfType<Statistics>();
    if (racers_.empty()) return false;
    for (Statistics* racer : racers_) {
        if (options_.profile) racer->gameObject()->AddComponent<RacerProfile>();
        if (!options_.autopilot || !racer->isPlayer()) continue;
        racer->AIMode();
        Component* driver = RacerDrivers::Find(RacerDrivers::opponent, *racer->gameObject());
        if (driver && RacerDrivers::setDifficulty) RacerDrivers::setDifficulty(*driver, RaceManager::instance->aiDifficulty);
    }
    return true;
}

bool HeadlessRace::RaceOver() const {
    int racing = 0;
    // A racer counts until it finishes or is knocked out. With six racers and five knocked out the
    // count is 1: an elimination race is over, another type goes on.
    for (const Statistics* racer : racers_) racing += racer->finishedRace || racer->knockedOut ? 0 : 1;
    if (racing == 0) return true;
    // An elimination race ends with one racer left; only the player is declared its winner.
    return RaceManager::instance && RaceManager::instance->_raceType == RaceType::Elimination && racing == 1;
}

float HeadlessRace::TimeLimit() const {
    const RaceManager* race = RaceManager::instance;
    if (!race) return kSpawnLimit;
    // With a delay of 2 s, a count from 3, 3 laps and a raceDistance of 1000, the limit is 2 + 3 +
    // 60 + 3 * 1000 / 5 = 665 s. Elimination with 30 s and 6 racers adds 180, giving 845.
    float limit = race->countdownDelay + static_cast<float>(race->countdownFrom) + 60.0f;
    limit += static_cast<float>(race->totalLaps) * race->raceDistance / kSlowestPace;
    if (race->_raceType == RaceType::Elimination) limit += race->eliminationTime * static_cast<float>(race->totalRacers);
    return limit;
}

void HeadlessRace::Report(std::FILE* out, double wallSeconds) const {
    RaceOutcome outcome = outcome_;
    outcome.coins = GuiManager::coins();
    outcome.coinsGained = outcome.coins - coinsBefore_;
    outcome.experienceGained = TotalExperience() - experienceBefore_;
    outcome.level = GuiManager::playerLevel();
    RaceReport::PrintStandings(out, racers_);
    RaceReport::PrintOutcome(out, outcome);
    if (options_.profile) RaceReport::PrintProfile(out, racers_);
    RaceReport::PrintSpeed(out, simulated_, wallSeconds);
}

std::uint64_t HeadlessRace::StateHash() const {
    std::uint64_t hash = 14695981039346656037ull;
    // Takes in every Rigidbody found, racer or not, in the order of the search; two runs give the
    // same digest only when that order agrees too.
    for (const Rigidbody* body : Object::FindObjectsOfType<Rigidbody>()) {
        Vector3 p = body->transform()->position();
        Quaternion q = body->transform()->rotation();
        // The raw float bits are hashed, so even a last-digit difference between two runs changes
        // the digest.
        float pose[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        Mix(hash, pose, sizeof pose);
    }
    for (const Statistics* racer : racers_) {
        int standing[] = {racer->rank, racer->lap, racer->finishedRace ? 1 : 0, racer->knockedOut ? 1 : 0};
        Mix(hash, standing, sizeof standing);
        Mix(hash, &racer->totalTimeCounter, sizeof racer->totalTimeCounter);
    }
    return hash;
}
