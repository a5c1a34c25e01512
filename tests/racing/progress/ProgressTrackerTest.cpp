#include "racing/progress/ProgressTracker.h"

#include "platform/runtime/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using Tarvik::ProgressTracker;

// The completion's rounding must be RoundToInt's to the bit: halves either way, signed zeros,
// either side of the shortcut's bound, out of int range, infinities, NaN and a sweep.
TEST(ProgressTracker, RoundsCompletionAsRoundToIntDoes) {
    std::vector<float> values = {0.0f,     -0.0f,     0.005f,    0.015f,     0.025f,   -0.005f,  -0.015f, 0.125f,
                                 -0.125f,  99.995f,   100.0f,    100.005f,   33.333f,  -1e-9f,   1e-9f,   41943.03f,
                                 41943.04f, 41943.05f, -41943.04f, 1e7f,     3e7f,     -3e7f,    1e30f,   INFINITY,
                                 -INFINITY, NAN};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> percent(-5, 120);
    for (int k = 0; k < 20000; ++k) values.push_back(percent(random));
    for (int k = -400; k <= 400; ++k) values.push_back(static_cast<float>(k) * 0.005f);
    for (float value : values) {
        float expected = static_cast<float>(Mathf::RoundToInt(value * 100.0f)) / 100.0f;
        float got = ProgressTracker::ToHundredths(value);
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << value << " gave " << got << " not " << expected;
    }
}
