#pragma once

#include "racing/progress/Ranker.h"

#include <cstdint>
#include <vector>

namespace Tarvik {

/// Sorts ranking slots best first, starting from the order it found last time: the field
/// changes places rarely, so a frame's sort is nearly always one pass.
class RankOrder {
public:
    /// Puts the first `count` slots best first: descending by `Ranker::Less`, and slots that
    /// rank alike in the reverse of their order in `slots` (as a stable ascending sort
    /// reversed would leave them).
    void Sort(std::vector<Ranker>& slots, std::size_t count, bool bySpeed);

private:
    std::vector<int> order_;          // slot indices, best first, as last sorted
    std::vector<std::uint64_t> keys_;  // per slot: ranked value, then the slot index
    std::vector<Ranker> unsorted_;
};

}  // namespace Tarvik
