#include "racing/ai/QuickAngle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

void ExpectSameBits(const Vector3& from, const Vector3& to) {
    const float want = Vector3::Angle(from, to), got = Tarvik::QuickAngle::Between(from, to);
    EXPECT_TRUE(Bits(got) == Bits(want) || (std::isnan(got) && std::isnan(want)))
        << got << " against " << want << " for (" << from.x << ", " << from.y << ", " << from.z << ") and ("
        << to.x << ", " << to.y << ", " << to.z << ")";
}

// Headings as a rider and its look-ahead point have them: unit axes at every angle, from a hair
// apart to a hair short of opposite, and others of any length.
TEST(QuickAngleTest, GivesTheAngleBitsOverEveryBearing) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_real_distribution<float> spread(-12, 4);
    for (int i = 0; i < 400000; ++i) {
        Vector3 from{unit(random), unit(random), unit(random)};
        Vector3 to{unit(random), unit(random), unit(random)};
        if (i % 2) from = from.normalized(), to = to.normalized();
        if (i % 5 == 0) to = from + to * std::pow(10.0f, spread(random));  // nearly along
        if (i % 5 == 1) to = to * std::pow(10.0f, spread(random)) - from;  // nearly opposite
        if (i % 7 == 0) to = to * std::pow(10.0f, spread(random) * 3);  // any length
        ExpectSameBits(from, to);
    }
}

// Square, along, opposite, zero, tiny, huge, infinite and NaN: the formula's own answers.
TEST(QuickAngleTest, GivesTheAngleBitsAtTheEdges) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 vectors[] = {{1, 0, 0},      {0, 0, 1},      {-1, 0, 0},   {0, 0, -1},     {0, 0, 0},
                               {-0.0f, 0, 0},  {1, 1e-20f, 0}, {1e-40f, 0, 0}, {0, 1e-30f, 1e-30f}, {1e30f, 1, 0},
                               {3e38f, 3e38f, 0}, {inf, 0, 0}, {0, nan, 1},  {1, -1, 1},     {-1, 1e-7f, 0}};
    for (const Vector3& from : vectors)
        for (const Vector3& to : vectors) ExpectSameBits(from, to);
}

}  // namespace
