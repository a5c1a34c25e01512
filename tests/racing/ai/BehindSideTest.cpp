#include "racing/ai/BehindSide.h"

#include "platform/runtime/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

bool Formula(const Vector3& a, const Vector3& b) { return Vector3::Angle(a, b) > 90; }

// Signed zeros, tiny and huge values, infinities and NaN in every pairing of directions.
TEST(BehindSideTest, MatchesTheAngleForOddValues) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {1, -1, 0.0f, -0.0f, 1e-40f, -1e-40f, 3e-8f, -3e-8f, 1e30f, -1e30f, inf, -inf, nan};
    for (float ax : values)
        for (float az : values)
            for (float bx : values)
                for (float bz : values) {
                    const Vector3 a{ax, 0.5f, az}, b{bx, -0.25f, bz};
                    EXPECT_EQ(Tarvik::BehindSide::Of(a, b), Formula(a, b)) << ax << " " << az << " " << bx << " " << bz;
                }
}

// Points close to square with the heading, on either side of it, where the float angle
// turns from 90 to above, and random headings and points at every distance.
TEST(BehindSideTest, MatchesTheAngleNearSquareAndAtRandom) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1), scale(-6, 3);
    int behind = 0, cases = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vector3 forward = Vector3{unit(random), unit(random), unit(random)} * std::pow(10.0f, scale(random));
        Vector3 across = Vector3::Cross(forward, {unit(random), unit(random), unit(random)});
        across = across * (std::pow(10.0f, scale(random)) / Mathf::Max(across.magnitude(), 1e-30f));
        for (float lean : {0.0f, 1e-9f, -1e-9f, 1e-7f, -1e-7f, 1e-6f, -1e-6f, 1e-5f, -1e-5f, -1.1e-5f, 1e-3f, -1e-3f}) {
            const Vector3 point = across - forward * (lean * across.magnitude() / Mathf::Max(forward.magnitude(), 1e-30f));
            EXPECT_EQ(Tarvik::BehindSide::Of(forward, point), Formula(forward, point)) << i << " lean " << lean;
            behind += Formula(forward, point);
            ++cases;
        }
        const Vector3 anywhere{unit(random) * 30, unit(random) * 30, unit(random) * 30};
        EXPECT_EQ(Tarvik::BehindSide::Of(forward, anywhere), Formula(forward, anywhere)) << i;
    }
    // Both answers are well represented among the near-square cases.
    EXPECT_GT(behind, cases / 4);
    EXPECT_LT(behind, 3 * cases / 4);
}

}  // namespace
