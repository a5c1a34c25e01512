#pragma once

#include "platform/runtime/Component.h"
#include "racing/progress/RankOrder.h"
#include "racing/progress/Ranker.h"

#include <vector>

namespace Tarvik {

class ProgressTracker;
class Statistics;

/// Turns the racers' progress into race positions: the order every frame, the racers'
/// `rank` every half second.
class RankManager : public Component {
public:
    /// The race's ranking; null when none.
    static RankManager* instance;

    std::vector<Ranker> racerRanks = std::vector<Ranker>(100);
    std::vector<ProgressTracker*> racerStats;  ///< trackers of the racers still racing
    int totalRacers = 0;    ///< racers in the scene, knocked-out ones included
    int currentRacers = 0;  ///< racers still racing

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// Recounts the racers after a spawn or a knockout.
    void RefreshRacerCount();
    /// Writes each racing racer's `rank` from the current order.
    void SetCarRank();
    /// The racer at 0-based place `index`; null when there is none.
    Statistics* RacerAt(int index) const;

private:
    void FillSlots();
    void SortSlots();
    int DriftRank(const Statistics& racer) const;
    RankOrder order_;
    std::vector<Statistics*> knockedOut_;  // most recent first: they rank behind every racer still in
};

}  // namespace Tarvik
