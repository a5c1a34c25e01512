#pragma once

#include <functional>

namespace Tarvik {

/// Whether the next race starts from pole position: the pole-position offer plugs its flag in
/// here. Until it does, no race starts from pole by reward.
class PolePosition {
public:
    /// Reads the offer's flag; empty: no reward.
    static std::function<bool()> rewardFlag;
    /// True when the pole-position reward is won for this race.
    static bool Rewarded() { return rewardFlag && rewardFlag(); }
};

}  // namespace Tarvik
