/*
 * Checks a remembered ranking sort against a plain one built from the standard library. Each frame
 * fills twelve slots, sorts one copy with PlainSort and the other through a RankOrder, and
 * compares the two bit by bit. One RankOrder serves all the frames, because what it carries from
 * one sort to the next must not change the result.
 */
#include "racing/progress/RankOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using Tarvik::Ranker;
using Tarvik::RankOrder;

namespace {

// The ranking as a stable ascending sort, reversed: the order the remembered sort must match.
void PlainSort(std::vector<Ranker>& slots, std::size_t count, bool bySpeed) {
    auto end = slots.begin() + static_cast<std::ptrdiff_t>(count);
    std::stable_sort(slots.begin(), end, [&](const Ranker& a, const Ranker& b) { return Ranker::Less(a, b, bySpeed); });
    // Reversing also turns ties round: slots A, B with equal keys come out as B, A, which a stable
    // descending sort would not give.
    std::reverse(slots.begin(), end);
}

bool SameBits(const std::vector<Ranker>& a, const std::vector<Ranker>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].racer != b[k].racer) return false;
        // Bytes are compared because == would fail a NaN against itself and take -0.0f for 0.0f.
        if (std::memcmp(&a[k].raceCompletion, &b[k].raceCompletion, sizeof(float)) != 0) return false;
        if (std::memcmp(&a[k].speedRecord, &b[k].speedRecord, sizeof(float)) != 0) return false;
    }
    return true;
}

}  // namespace

// Frame after frame, from whatever order the last frame left, with ties, not-a-number values,
// signed zeros and infinities, a field that shrinks and grows, and slots past the count.
TEST(RankOrder, GivesTheOrderOfAStableSortReversed) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const float odd[] = {nan, -0.0f, 0.0f, inf, -inf, 12.5f, 12.5f, -3.0f};
    std::mt19937 random(7);
    RankOrder order;
    std::vector<GameObject*> names(12);
    // The values 1 to 12 are identities to compare; no object lies behind them, so they must not
    // be dereferenced.
    for (std::size_t k = 0; k < names.size(); ++k) names[k] = reinterpret_cast<GameObject*>(k + 1);
    for (int frame = 0; frame < 3000; ++frame) {
        // The middle thousand frames cycle through 5 to 11 slots: frame 1000 sorts 11, frame 1001
        // sorts 5.
        std::size_t count = frame < 1000 ? 8 : frame < 2000 ? 5 + frame % 7 : 12;
        bool bySpeed = frame % 3 == 0;
        std::vector<Ranker> slots(12);
        for (std::size_t k = 0; k < slots.size(); ++k) {
            int pick = static_cast<int>(random() % 16);
            float value = pick < 8 ? odd[pick] : static_cast<float>(random() % 6) * 0.25f + static_cast<float>(frame) * 0.01f;
            slots[k] = {names[k], value, pick % 2 ? value : -value};
        }
        std::vector<Ranker> expected = slots;
        PlainSort(expected, count, bySpeed);
        order.Sort(slots, count, bySpeed);
        ASSERT_TRUE(SameBits(slots, expected)) << "frame " << frame << ", " << count << " slots";
    }
}

TEST(RankOrder, AnEmptyOrSingleFieldIsLeftAsItIs) {
    RankOrder order;
    std::vector<Ranker> none;
    order.Sort(none, 0, false);
    EXPECT_TRUE(none.empty());
    // Three slots but a count of 1: a sort that looked past the count would bring the 5 to the
    // front.
    std::vector<Ranker> one(3);
    one[0].raceCompletion = 1;
    one[1].raceCompletion = 5;
    order.Sort(one, 1, false);
    EXPECT_EQ(one[0].raceCompletion, 1.0f);
    EXPECT_EQ(one[1].raceCompletion, 5.0f);  // past the count: untouched
}
