#include "racing/ai/SteerSide.h"

#include "platform/runtime/Mathf.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace {

// Every pairing of signed zeros, tiny and huge values, infinities and NaN gives the formula's bits.
TEST(SteerSideTest, MatchesTheSignOfTheArctangent) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {1, -1, 0.0f, -0.0f, 1e-40f, -1e-40f, -1e-44f, 3e-8f, -3e-8f, 1e30f, -1e30f, inf, -inf, nan};
    for (float x : values)
        for (float z : values) {
            float want = Mathf::Sign(Mathf::Atan2(x, z) * Mathf::Rad2Deg);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(Tarvik::SteerSide::Of({x, 0, z})), std::bit_cast<std::uint32_t>(want))
                << "x " << x << ", z " << z;
        }
}

}  // namespace
