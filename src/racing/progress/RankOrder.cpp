#include "racing/progress/RankOrder.h"

#include <cmath>
#include <cstring>
#include <numeric>

namespace Tarvik {

namespace {
// An unsigned number in the order `Ranker::Less` gives its floats: not-a-number lowest,
// and -0 equal to +0.
std::uint32_t Ordered(float value) {
    if (std::isnan(value)) return 0;
    value += 0.0f;  // -0 becomes +0
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}
}  // namespace

void RankOrder::Sort(std::vector<Ranker>& slots, std::size_t count, bool bySpeed) {
    if (order_.size() != count) {
        order_.resize(count);
        std::iota(order_.begin(), order_.end(), 0);
        keys_.resize(count);
    }
    unsorted_.assign(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(count));
    // Value then index in one number: every two slots differ, so any starting order sorts alike.
    for (std::size_t k = 0; k < count; ++k) {
        float value = bySpeed ? unsorted_[k].speedRecord : unsorted_[k].raceCompletion;
        keys_[k] = std::uint64_t{Ordered(value)} << 32 | k;
    }
    for (std::size_t k = 1; k < count; ++k) {
        int moving = order_[k];
        std::size_t at = k;
        for (; at > 0 && keys_[static_cast<std::size_t>(order_[at - 1])] < keys_[static_cast<std::size_t>(moving)]; --at)
            order_[at] = order_[at - 1];
        order_[at] = moving;
    }
    for (std::size_t k = 0; k < count; ++k) slots[k] = unsorted_[static_cast<std::size_t>(order_[k])];
}

}  // namespace Tarvik
