/*
 * Keeps a table of slots: the racers still in come first, the knocked-out ones behind them.
 * RefreshRacerCount sets the lists and counts when the field changes, and until it has run nobody
 * is ranked. Every Update refills and sorts the front slots, and a timer runs SetCarRank to copy
 * the places into each racer's `rank`. That rank flows back into the next fill as the tie-breaker.
 */
#include "racing/progress/RankManager.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/StaticState.h"
#include "racing/progress/ProgressTracker.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"

#include <algorithm>

namespace Tarvik {

RankManager* RankManager::instance = nullptr;

namespace {
const bool registered = StaticState::Register([] { RankManager::instance = nullptr; });
constexpr float kFirstRanking = 0.1f;  // s after the start
constexpr float kRankingPeriod = 0.5f;  // s

bool BySpeed() { return RaceManager::instance && RaceManager::instance->_raceType == RaceType::SpeedTrap; }
}  // namespace

void RankManager::Awake() { instance = this; }

void RankManager::OnDestroy() {
    // Another manager may have taken over `instance`, so it is cleared only while it still points
    // here.
    if (instance == this) instance = nullptr;
}

void RankManager::Start() { InvokeRepeating(&RankManager::SetCarRank, kFirstRanking, kRankingPeriod); }

void RankManager::RefreshRacerCount() {
    auto all = Object::FindObjectsOfType<Statistics>();
    totalRacers = static_cast<int>(all.size());
    // Destroyed trackers go first, so that they do not count in `currentRacers`.
    std::erase_if(racerStats, [](ProgressTracker* t) { return !t || t->destroyed(); });
    for (Statistics* racer : all) {
        auto* tracker = racer->GetComponent<ProgressTracker>();
        if (!tracker) continue;
        auto found = std::find(racerStats.begin(), racerStats.end(), tracker);
        if (!racer->knockedOut) {
            if (found == racerStats.end()) racerStats.push_back(tracker);
            continue;
        }
        if (found != racerStats.end()) racerStats.erase(found);
        // Added once and at the front, so the latest racer out ranks ahead of those out before.
        if (std::find(knockedOut_.begin(), knockedOut_.end(), racer) == knockedOut_.end())
            knockedOut_.insert(knockedOut_.begin(), racer);
    }
    racerRanks.resize(static_cast<size_t>(totalRacers));
    currentRacers = static_cast<int>(racerStats.size());
}

void RankManager::Update() {
    // Filling writes the racers in list order, so sorting has to follow before anyone reads a
    // place from the slots.
    FillSlots();
    SortSlots();
}

void RankManager::FillSlots() {
    int slots = static_cast<int>(racerRanks.size());
    for (int k = 0; k < currentRacers && k < slots; ++k) {
        ProgressTracker* tracker = racerStats[static_cast<size_t>(k)];
        if (!tracker || tracker->destroyed()) continue;
        Statistics* racer = tracker->_statistics;
        Ranker& slot = racerRanks[static_cast<size_t>(k)];
        slot.racer = tracker->gameObject();
        int rank = racer ? racer->rank : 0;
        // Of two racers at 42.50 percent, rank 2 gets 42.4998 and rank 3 gets 42.4997, so they do
        // not swap. Below rank 100 the term stays under 0.01, the step of the rounded completion,
        // and cannot outweigh real progress.
        slot.raceCompletion = tracker->raceCompletion - static_cast<float>(rank) / 10000.0f;
        slot.speedRecord = racer ? racer->speedRecord : 0.0f;
    }
    // Knocked-out racers keep the places behind the field, the latest out first.
    for (size_t j = 0; j < knockedOut_.size(); ++j) {
        // With 5 racers still in, the knocked-out ones take slots 5, 6 and so on.
        size_t k = static_cast<size_t>(currentRacers) + j;
        if (k >= racerRanks.size() || knockedOut_[j]->destroyed()) continue;
        racerRanks[k].racer = knockedOut_[j]->gameObject();
    }
}

void RankManager::SortSlots() {
    // Only the slots of racers still in are sorted; the ones behind keep the knockout order.
    size_t count = std::min(static_cast<size_t>(std::max(currentRacers, 0)), racerRanks.size());
    order_.Sort(racerRanks, count, BySpeed());
}

void RankManager::SetCarRank() {
    for (int k = 0; k < currentRacers; ++k) {
        Statistics* racer = RacerAt(k);
        if (!racer) continue;
        bool drift = RaceManager::instance && RaceManager::instance->_raceType == RaceType::Drift;
        // A drift race ranks by medal thresholds instead of place, so several racers can share a
        // rank.
        racer->rank = drift ? DriftRank(*racer) : k + 1;
    }
}

int RankManager::DriftRank(const Statistics& racer) const {
    const RaceManager& race = *RaceManager::instance;
    // Tested from the highest threshold down, so the first one reached decides; below bronze the
    // rank is 4.
    if (racer.driftPoints >= race.goldDriftPoints) return 1;
    if (racer.driftPoints >= race.silverDriftPoints) return 2;
    if (racer.driftPoints >= race.bronzeDriftPoints) return 3;
    return 4;
}

Statistics* RankManager::RacerAt(int index) const {
    if (index < 0 || index >= static_cast<int>(racerRanks.size())) return nullptr;
    GameObject* racer = racerRanks[static_cast<size_t>(index)].racer;
    return racer && !racer->destroyed() ? racer->GetComponent<Statistics>() : nullptr;
}

}  // namespace Tarvik
