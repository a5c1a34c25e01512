#include "racing/progress/RouteHeading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using Tarvik::RouteHeading;

namespace {
bool SameBits(Quaternion a, Quaternion b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// The look-ahead point's turn must be the general look rotation's to the bit: along the axes
// and their signed zeros, straight up and down, near them, too short to have a way, too long
// to measure, and a spread of route directions of every length.
TEST(RouteHeading, GivesTheGeneralLookRotationsBits) {
    std::vector<Vector3> directions = {{0, 0, 1},     {0, 0, -1},    {1, 0, 0},      {-1, 0, 0},    {0, 1, 0},
                                       {0, -1, 0},    {-0.0f, 0, 1}, {0, -0.0f, -1}, {1, -0.0f, 0}, {-0.0f, 0.5f, -0.0f},
                                       {1e-4f, 1, 0}, {0, 1, 1e-7f}, {0, 0, 0},      {1e-6f, 0, 0}, {3e-6f, 2e-6f, 1e-6f},
                                       {0.6f, 0, -0.8f}, {-0.6f, 0.001f, -0.8f}, {2e18f, 1e18f, 0}, {3e19f, 0, 4e19f}, {1e38f, 0, 1e38f},
                                       {INFINITY, 0, 0},  {0, 0, -INFINITY}, {NAN, 0, 1}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> part(-1, 1), scale(-3, 2);
    for (int k = 0; k < 20000; ++k) {
        Vector3 v{part(random), part(random) * 0.3f, part(random)};
        directions.push_back(v * std::pow(10.0f, scale(random)));
    }
    for (const Vector3& d : directions)
        ASSERT_TRUE(SameBits(RouteHeading::Along(d), Quaternion::LookRotation(d))) << d.x << ' ' << d.y << ' ' << d.z;
}
