/*
 * Checks the static Random functions for repeatability, exact output, bounds and even spread. The
 * draws advance one shared generator state, so the number and order of calls decide which value
 * comes next. Each test opens a Sandbox, which sets the starting state; a test that needs a
 * particular sequence then calls InitState too.
 */
#include "platform/runtime/Random.h"

#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace {
std::vector<int> Draw(int count, int min, int max) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(Random::Range(min, max));
    return values;
}
}  // namespace

TEST(Random, SameSeedGivesTheSameSequence) {
    platform::testing::Sandbox sandbox;
    Random::InitState(7);
    auto first = Draw(50, 0, 1000);
    float firstValue = Random::value();
    Random::InitState(7);
    EXPECT_EQ(Draw(50, 0, 1000), first);
    EXPECT_EQ(Random::value(), firstValue);
    Random::InitState(8);
    EXPECT_NE(Draw(50, 0, 1000), first);
}

TEST(Random, GoldenValuesShowAnyChangeOfGeneratorOrMapping) {
    platform::testing::Sandbox sandbox;
    Random::InitState(42);  // std::mt19937's first output for 42 is 1608637542
    // The first value is the remainder of 1608637542 divided by 100. The floats below continue the
    // same sequence, so adding or moving a draw changes them.
    EXPECT_EQ(Draw(6, 0, 100), (std::vector<int>{42, 67, 76, 14, 26, 35}));
    EXPECT_FLOAT_EQ(Random::value(), 0.598658502f);
    EXPECT_FLOAT_EQ(Random::Range(-5.0f, 5.0f), 0.968502164f);
}

TEST(Random, EveryFreshWorldStartsFromTheSameSequence) {
    std::vector<int> first;
    {
        platform::testing::Sandbox sandbox;
        first = Draw(10, 0, 1000);
        // Leaves a state the next world must not inherit; the closing brace ends this world before
        // the second one opens.
        Random::InitState(99);
    }
    platform::testing::Sandbox sandbox;
    EXPECT_EQ(Draw(10, 0, 1000), first);
}

TEST(Random, IntRangeExcludesMaxAndHandlesEqualAndReversedBounds) {
    platform::testing::Sandbox sandbox;
    struct Case { int min, max, low, high; };  // expected low..high inclusive
    // Reversed bounds still include min and exclude max: 3..0 gives 3, 2 or 1.
    const Case cases[] = {
        {0, 3, 0, 2}, {-2, 2, -2, 1}, {5, 5, 5, 5}, {5, 6, 5, 5}, {3, 0, 1, 3}, {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
    };
    for (const auto& c : cases) {
        // The limits alone would accept too narrow a range, so both ends must turn up; with at
        // most four values a case, 2000 draws practically cannot miss one.
        bool sawLow = false, sawHigh = false;
        for (int v : Draw(2000, c.min, c.max)) {
            ASSERT_GE(v, c.low) << c.min << ".." << c.max;
            ASSERT_LE(v, c.high) << c.min << ".." << c.max;
            sawLow |= v == c.low;
            sawHigh |= v == c.high;
        }
        EXPECT_TRUE(sawLow && sawHigh) << c.min << ".." << c.max;
    }
    for (int i = 0; i < 1000; ++i) Random::Range(INT_MIN, INT_MAX);  // no overflow (sanitizer build)
}

TEST(Random, FloatRangeIncludesBothEnds) {
    platform::testing::Sandbox sandbox;
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(2.0f, 3.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
        float reversed = Random::Range(3.0f, 2.0f);
        ASSERT_GE(reversed, 2.0f);
        ASSERT_LE(reversed, 3.0f);
        float unit = Random::value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
    EXPECT_EQ(Random::Range(4.5f, 4.5f), 4.5f);
}

TEST(Random, RangeZeroToTenIsRoughlyUniform) {
    platform::testing::Sandbox sandbox;
    Random::InitState(2024);
    std::array<int, 10> counts{};
    // at() throws on index 10, so a draw equal to max fails the test instead of writing past the
    // array.
    for (int i = 0; i < 100000; ++i) ++counts.at(Random::Range(0, 10));
    for (int count : counts) {  // expected 10000, standard deviation about 95
        EXPECT_GT(count, 9600);
        EXPECT_LT(count, 10400);
    }
}

TEST(Random, PointsInsideTheCircleAndOnTheSphere) {
    platform::testing::Sandbox sandbox;
    Vector3 sum;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
        Vector3 p = Random::onUnitSphere();
        ASSERT_NEAR(p.magnitude(), 1.0f, 1e-5f);
        sum += p;
    }
    // The mean of 5000 independent unit vectors is typically about 1/sqrt(5000) = 0.014 long.
    EXPECT_LT((sum / 5000).magnitude(), 0.05f);  // no favoured direction
}
