/*
 * Pins down the numeric edge cases of Mathf: clamping, angle wrapping, rounding, saturation,
 * damping and noise. Most tests run a table of inputs with their expected results through the
 * functions. The noise tests first check range, smoothness and repetition by sampling, then
 * compare PerlinNoise and PerlinRow with a written-out reference formula bit for bit. Random
 * inputs come from a fixed seed, so a failure can be repeated.
 */
#include "platform/runtime/Mathf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

TEST(Mathf, LerpClampsAndInverseLerpGuardsEqualEnds) {
    // With ends 0 and 10, t = 1.5 gives 10 when clamped and 15 when not; t = -1 gives 0 and -10.
    struct Case { float a, b, t, lerp, unclamped; };
    const Case cases[] = {
        {0, 10, 0.25f, 2.5f, 2.5f}, {0, 10, 1.5f, 10, 15}, {0, 10, -1, 0, -10}, {10, 0, 0.5f, 5, 5}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Lerp(c.a, c.b, c.t), c.lerp);
        EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(c.a, c.b, c.t), c.unclamped);
    }
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 2.5f), 0.25f);
    // Ends in falling order still work: (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 0, 2.5f), 0.75f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 20), 1);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, -5), 0);
    // Equal ends would divide by zero, so the answer is fixed at 0 whatever the value.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 7), 0);
}

TEST(Mathf, MoveTowardsStepsAtMostDeltaAndLandsExactly) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    // Compared with EXPECT_EQ on purpose: once the gap is no larger than the step, the result must
    // be the target itself, so that callers can test for arrival with ==.
    EXPECT_EQ(Mathf::MoveTowards(9.9f, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.1f, 0.3f, 0.2f), 0.3f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);  // the short way, through 0
    // The gap is 20 degrees, less than the step of 30, so it stops at 10 as the caller wrote it,
    // not at 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
}

TEST(Mathf, RepeatAndPingPong) {
    // Repeat wraps into one length and PingPong folds back and forth over two. For t = -4 and
    // length 3, Repeat gives -4 + 6 = 2; for t = 5.5, PingPong gives 6 - 5.5 = 0.5.
    struct Case { float t, length, repeat, pingPong; };
    const Case cases[] = {
        {0, 3, 0, 0}, {1, 3, 1, 1}, {3, 3, 0, 3}, {4, 3, 1, 2}, {5.5f, 3, 2.5f, 0.5f},
        {6, 3, 0, 0}, {-1, 3, 2, 1}, {-4, 3, 2, 2}, {7.5f, 2.5f, 0, 2.5f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5) << c.t;
    }
    // The exact remainder lies just below 360, closer than a float can show, so the upper bound
    // checked here includes 360.
    float wrapped = Mathf::Repeat(-1e-7f, 360);  // rounding would give 360 itself
    EXPECT_GE(wrapped, 0);
    EXPECT_LE(wrapped, 360);
}

TEST(Mathf, AnglesGoTheShortWay) {
    // Differences fall in the range above -180 up to and including 180: 0 to 181 becomes 181 - 360
    // = -179, while exactly 180 keeps its plus sign. From -720 to 30 is 750, which is 30 after two
    // whole turns.
    struct Case { float a, b, delta; };
    const Case cases[] = {
        {0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 181, -179},
        {-720, 30, 30}, {1080, 1070, -10}, {0, 0, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-4) << c.a << "->" << c.b;
    // The result is not wrapped: 350 plus half of the 20 degree gap is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.5f), 0);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0, 90, 2), 90);  // t clamped
}

TEST(Mathf, RoundToIntHalvesToEvenAndConversionsSaturate) {
    // Ties go to the even neighbour, so 1.5 and 2.5 both round to 2. Floor and ceil move by
    // direction rather than towards zero, which the negative rows show.
    struct Case { float f; int round, floor, ceil; };
    const Case cases[] = {
        {0.5f, 0, 0, 1}, {1.5f, 2, 1, 2}, {2.5f, 2, 2, 3}, {-0.5f, 0, -1, 0}, {-1.5f, -2, -2, -1},
        {2.4f, 2, 2, 3}, {2.6f, 3, 2, 3}, {-2.6f, -3, -3, -2}, {3, 3, 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.f), c.round) << c.f;
        EXPECT_EQ(Mathf::FloorToInt(c.f), c.floor) << c.f;
        EXPECT_EQ(Mathf::CeilToInt(c.f), c.ceil) << c.f;
    }
    // Converting an out-of-range float or a NaN to int is undefined in C++, so these results have
    // to be chosen explicitly: the nearest int limit, and 0 for NaN.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-Mathf::Infinity), INT_MIN);
    EXPECT_EQ(Mathf::CeilToInt(std::nanf("")), 0);
}

TEST(Mathf, SignClampSmoothStepAndApproximately) {
    // Zero counts as positive here, unlike a sign function with three results.
    EXPECT_EQ(Mathf::Sign(0), 1);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, times 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 7), 10);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0, 0));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FLOAT_EQ(Mathf::Log(8, 2), 3);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershootAndHonoursMaxSpeed) {
    // SmoothDamp takes velocity by reference and carries its state in it from call to call, so the
    // same variable must be passed each frame.
    float value = 0, velocity = 0;
    float previous = value;
    for (int frame = 0; frame < 200; ++frame) {
        value = Mathf::SmoothDamp(value, 10, velocity, 0.5f, Mathf::Infinity, 0.02f);
        EXPECT_GE(value, previous);
        EXPECT_LE(value, 10);
        previous = value;
    }
    EXPECT_NEAR(value, 10, 0.01);
    float limited = 0;
    // The first run leaves its speed behind; a new motion has to start from rest.
    velocity = 0;
    for (int frame = 0; frame < 50; ++frame) limited = Mathf::SmoothDamp(limited, 100, velocity, 0.1f, 2, 0.02f);
    EXPECT_LE(limited, 2.0f * 50 * 0.02f + 1e-3f);  // never faster than 2 units a second
    // A zero time step must return the current value, even though velocity still holds the speed
    // of the run above.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3, 10, velocity, 0.5f, 1, 0), 3);
}

TEST(Mathf, PerlinNoiseIsDeterministicSmoothAndSpansZeroToOne) {
    // Each extreme starts at the opposite end of the range, so the first samples replace it.
    float lowest = 1, highest = 0, largestStep = 0;
    for (int i = 0; i < 400; ++i) {
        for (int j = 0; j < 400; ++j) {
            // The j * 0.01 drift moves x off the quarter points, so offsets throughout a cell are
            // sampled instead of the same four.
            float x = -50 + i * 0.25f + j * 0.01f, y = -30 + j * 0.25f;
            float n = Mathf::PerlinNoise(x, y);
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
            // Probes a hundredth of a cell away along x, and below along y, to catch seams at cell
            // borders.
            largestStep = std::max(largestStep, std::abs(Mathf::PerlinNoise(x + 0.01f, y) - n));
            largestStep = std::max(largestStep, std::abs(Mathf::PerlinNoise(x, y + 0.01f) - n));
        }
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 1);
    EXPECT_LT(lowest, 0.25f);  // uses the range, not a sliver of it
    EXPECT_GT(highest, 0.75f);
    EXPECT_LT(largestStep, 0.03f);  // no jumps between close points
    EXPECT_EQ(Mathf::PerlinNoise(12.34f, 5.6f), Mathf::PerlinNoise(12.34f, 5.6f));
    // A shake read along one line (y fixed at 0) still wanders.
    float lineLow = 1, lineHigh = 0;
    // A step of 0.37 keeps the samples after the first off whole numbers, where gradient noise is
    // always at its middle value.
    for (float t = 0; t < 20; t += 0.37f) {
        lineLow = std::min(lineLow, Mathf::PerlinNoise(t, 0));
        lineHigh = std::max(lineHigh, Mathf::PerlinNoise(t, 0));
    }
    EXPECT_GT(lineHigh - lineLow, 0.3f);
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(std::nanf(""), 1), 0.5f);
}

TEST(Mathf, PerlinNoiseRepeatsEvery256CellsForAnyCoordinate) {
    struct Case { float x, same; };
    // -3.75 + 256 = 252.25, and 1e9 and 3e9 are whole multiples of 256, so they match 0. 3e9 also
    // lies beyond the range of int, which a plain cast of the cell number could not handle.
    const Case cases[] = {{-3.75f, 252.25f}, {1e9f, 0}, {3e9f, 0}, {-3e9f, 0}, {-1e9f + 256, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Mathf::PerlinNoise(c.x, 1.5f), Mathf::PerlinNoise(c.same, 1.5f)) << c.x;
}

// A row of noise keeps its height's terms and the last cell's hashes: sampled in any order,
// it must give what the whole formula gives, bit for bit.
TEST(Mathf, PerlinRowMatchesTheWholeFormulaBitForBit) {
    // The formula with nothing kept between calls. The order of its float operations is part of
    // what is compared, so rearranging a sum here can change the last bit.
    auto reference = [](float x, float y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
        // The 256 entries are stored twice, so that p[p[xi] + yi + 1], with an index of at most
        // 255 + 255 + 1 = 511, needs no further wrapping.
        constexpr std::array<std::uint8_t, 512> p = [] {
            std::array<std::uint8_t, 512> table{};
            for (int i = 0; i < 256; ++i) table[i] = std::uint8_t(i);
            std::uint32_t state = 0x2545F491u;
            // Shuffles by swapping only, so each value from 0 to 255 still occurs once in the
            // first half. The unsigned state wraps on overflow, which is well defined.
            for (int i = 255; i > 0; --i) {
                state = state * 1664525u + 1013904223u;
                int j = int((state >> 8) % std::uint32_t(i + 1));
                std::swap(table[i], table[j]);
            }
            for (int i = 0; i < 256; ++i) table[256 + i] = table[i];
            return table;
        }();
        // Eases from 0 to 1 with zero slope at both ends, so that neighbouring cells join
        // smoothly. At 0.5 it gives 0.125 * (0.5 * -12 + 10) = 0.5.
        auto fade = [](float t) { return t * t * t * (t * (t * 6 - 15) + 10); };
        // The low three bits pick one of eight directions; d gives the diagonals the same unit
        // length as the axes.
        auto gradient = [](int hash, float gx, float gy) {
            constexpr float d = 0.70710678f;
            switch (hash & 7) {
                case 0: return gx;
                case 1: return -gx;
                case 2: return gy;
                case 3: return -gy;
                case 4: return d * (gx + gy);
                case 5: return d * (gx - gy);
                case 6: return d * (-gx + gy);
                default: return d * (-gx - gy);
            }
        };
        // Masking with 255 also wraps negative cells: -4 becomes 252. Values too big for an int
        // are first reduced with fmod, since casting them directly is undefined.
        auto cell = [](double floored) {
            if (std::fabs(floored) < 2147483648.0) return static_cast<int>(floored) & 255;
            return int(std::fmod(floored, 256.0)) & 255;
        };
        double fx = std::floor(double(x)), fy = std::floor(double(y));
        int xi = cell(fx), yi = cell(fy);
        // The subtraction is done in double and then rounded: for x = -1e-9 the floor is -1 and
        // the offset rounds up to exactly 1.
        float tx = float(double(x) - fx), ty = float(double(y) - fy);
        int h00 = p[p[xi] + yi], h10 = p[p[xi + 1] + yi], h01 = p[p[xi] + yi + 1], h11 = p[p[xi + 1] + yi + 1];
        float u = fade(tx), v = fade(ty);
        float bottom = Mathf::LerpUnclamped(gradient(h00, tx, ty), gradient(h10, tx - 1, ty), u);
        float top = Mathf::LerpUnclamped(gradient(h01, tx, ty - 1), gradient(h11, tx - 1, ty - 1), u);
        return Mathf::Clamp01(0.5f + 0.70710678f * Mathf::LerpUnclamped(bottom, top, v));
    };
    // Comparing bits tells -0 from 0, which == on floats would not.
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    std::mt19937 random(99);
    std::uniform_real_distribution<float> near(-300, 300), far(-1e9f, 1e9f);
    const float ys[] = {0, -0.0f, 0.5f, -17.25f, 99.9f, 255.999f, 3e9f, std::nanf("")};
    // Where the lattice cell turns over, and where a cell's offset rounds up to a whole one.
    const float edges[] = {0, -0.0f, 1, -1, -0.5f, -1e-9f, 255.99998f, -2147483648.0f, 2147483520.0f, 2147483648.0f};
    for (float y : ys) {
        // One row serves all the reads at this height, so whatever it keeps from one x is still
        // there for the next.
        Mathf::PerlinRow row(y);
        for (float x : edges) {
            ASSERT_EQ(bits(row(x)), bits(reference(x, y))) << x << ", " << y;
            ASSERT_EQ(bits(Mathf::PerlinNoise(y, x)), bits(reference(y, x))) << y << ", " << x;
        }
        // A kept cell, then what must not be taken for a read inside it.
        const float inf = std::numeric_limits<float>::infinity();
        // Infinities and NaN sit between ordinary reads to show that they do not spoil the kept
        // cell. Pairs such as 8 and 7.9999995 cross a border by the smallest of steps.
        const float kept[] = {0.5f, -0.0f, 0.25f, inf, 0.75f, std::nanf(""), 0.9f, 1, 0.999f, -1e-30f,
                              0.1f, -inf, -3.5f, -3, -3.25f, -4, -2.0000002f, 7.5f, 8, 7.9999995f};
        for (float x : kept) ASSERT_EQ(bits(row(x)), bits(reference(x, y))) << x << ", " << y;
        float x = near(random);
        // At k = 0 the far jump applies. Far out, 0.013 is usually less than the gap between
        // floats, so x tends to repeat until k next reaches a multiple of 13.
        for (int k = 0; k < 3000; ++k) {
            // Mostly small steps within a cell, now and then a jump to anywhere.
            x = k % 97 == 0 ? far(random) : k % 13 == 0 ? near(random) : x + 0.013f;
            ASSERT_EQ(bits(row(x)), bits(reference(x, y))) << x << ", " << y;
            ASSERT_EQ(bits(Mathf::PerlinNoise(x, y)), bits(reference(x, y))) << x << ", " << y;
        }
    }
}
