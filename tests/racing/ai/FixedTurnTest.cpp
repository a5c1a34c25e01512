#include "racing/ai/FixedTurn.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Unit axes take AngleAxis's float path, others (a rotated up, which is rarely exactly unit,
// a long one, a zero one) its double path: each must give the same bits.
TEST(FixedTurnTest, MatchesAngleAxisBitForBit) {
    const Vector3 axes[] = {{0, 1, 0},           {1, 0, 0},          {0.6f, 0.8f, 0},        {0.0123f, 0.9998f, -0.0157f},
                            {-0.31f, 0.94f, 0.12f}, {3, -4, 12},       {0, 0, 0},              {1e-7f, 0, 0},
                            {0.7071068f, 0.7071068f, 0}, {NAN, 1, 0}};
    for (float degrees : {30.0f, -30.0f, 0.5f, 719.0f, -1000.0f}) {
        Tarvik::FixedTurn turn(degrees);
        for (const Vector3& axis : axes) {
            Quaternion want = Quaternion::AngleAxis(degrees, axis), got = turn.About(axis);
            EXPECT_EQ(Bits(got.x), Bits(want.x)) << degrees << " about " << axis.x << "," << axis.y << "," << axis.z;
            EXPECT_EQ(Bits(got.y), Bits(want.y)) << degrees << " about " << axis.x << "," << axis.y << "," << axis.z;
            EXPECT_EQ(Bits(got.z), Bits(want.z)) << degrees << " about " << axis.x << "," << axis.y << "," << axis.z;
            EXPECT_EQ(Bits(got.w), Bits(want.w)) << degrees << " about " << axis.x << "," << axis.y << "," << axis.z;
        }
    }
}

}  // namespace
