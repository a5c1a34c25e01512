/*
 * Holds ArcTangent, and the vector angles and quaternion headings, to the results of std::atan2.
 * Bracket either gives bounds around the angle or declines by returning false; Through applies a
 * function to the angle and must return the very bits that the library's angle would give. The two
 * ByLibrary helpers compute the expected values with plain atan2, and the fixed seeds make a
 * failure repeatable with the same build.
 */
#include "platform/runtime/ArcTangent.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Vector3.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

namespace {
constexpr double kRad2Deg = 180.0 / std::numbers::pi;

// Comparing bits tells -0 from +0, which == on floats treats as equal.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Pairs over every quadrant and a wide range of sizes and ratios.
template <typename Visit>
void RandomPairs(int count, Visit visit) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(-40, 40);
    // When i % 3 is 0, x keeps its size within -1 to 1 while y is still scaled by a power of two
    // from -40 to 40.
    for (int i = 0; i < count; ++i)
        visit(std::ldexp(unit(random), exponent(random)), std::ldexp(unit(random), i % 3 ? exponent(random) : 0));
}

// The sums the angles were read with before, straight from the library.
float AngleByLibrary(Vector3 a, Vector3 b) {
    // Widening first makes each product of two floats exact, as 24 + 24 bits fit in a double's 53.
    double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    double sine = std::sqrt(cx * cx + cy * cy + cz * cz), cosine = ax * bx + ay * by + az * bz;
    // A zero vector against one with three negative coordinates gives a cosine of -0, and atan2(0,
    // -0) is pi; without this line the angle would be 180 instead of 0.
    if (sine == 0 && cosine == 0) return 0;
    return float(std::atan2(sine, cosine) * kRad2Deg);
}

float HeadingByLibrary(const Quaternion& q) {
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double sinPitch = std::clamp(-2 * (y * z - w * x), -1.0, 1.0);
    // Both terms of the first atan2 shrink with the cosine of the pitch, so near straight up or
    // down they are mostly rounding error and the heading is read from other terms.
    double radians = std::abs(sinPitch) < 0.9999995
                         ? std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y))
                         : std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    double degrees = radians * kRad2Deg;
    // Adding 0.0 turns -0 into +0. A tiny negative angle such as -1e-6 becomes 359.999999, which
    // rounds to 360 as a float, so the return line folds it to 0.
    float wrapped = float(degrees < 0 ? degrees + 360 : degrees + 0.0);
    return wrapped >= 360.0f ? 0.0f : wrapped;
}
}  // namespace

TEST(ArcTangent, TheBracketHoldsTheLibrarysAnswerOrDeclines) {
    int bracketed = 0;
    RandomPairs(400000, [&](double y, double x) {
        double lo, hi;
        // Declining is allowed for a pair, but the count after the loop permits fewer than 1000
        // refusals in 400000.
        if (!ArcTangent::Bracket(y, x, lo, hi)) return;
        ++bracketed;
        double exact = std::atan2(y, x);
        ASSERT_TRUE(lo <= exact && exact <= hi) << y << " " << x;
        // The bounds must lie strictly on the answer's side of zero, so the sign is never in
        // doubt.
        ASSERT_TRUE(exact > 0 ? lo > 0 : hi < 0) << y << " " << x;
        ASSERT_LT(hi - lo, std::fabs(exact) * 1e-12) << y << " " << x;
    });
    EXPECT_GT(bracketed, 399000);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // Zeros of either sign, infinities and NaN are declined, and so is the last pair, whose ratio
    // of 1e-400 is too small for a double.
    const double declined[][2] = {{0, 1}, {-0.0, -1}, {1, 0}, {1, -0.0}, {0, 0}, {inf, 1}, {1, -inf},
                                  {nan, 1}, {1, nan}, {1e-300, 1e100}};
    for (const auto& pair : declined) {
        double lo, hi;
        EXPECT_FALSE(ArcTangent::Bracket(pair[0], pair[1], lo, hi)) << pair[0] << " " << pair[1];
    }
}

TEST(ArcTangent, ThroughGivesTheLibrarysBitsEvenWhereTheBracketSplitsAStep) {
    auto degrees = [](double radians) { return float(radians * kRad2Deg); };
    RandomPairs(400000, [&](double y, double x) {
        ASSERT_EQ(Bits(ArcTangent::Through(y, x, degrees)), Bits(degrees(std::atan2(y, x)))) << y << " " << x;
    });
    // Angles a hair from whole 64ths: the bracket straddles a step, so the library decides.
    auto steps = [](double radians) { return float(std::floor(radians * 64)); };
    // k / 64 runs from -3.125 to 3.125, just inside atan2's range of -pi to pi, so no angle wraps
    // round.
    for (int k = -200; k <= 200; ++k) {
        double theta = k / 64.0;
        double y = std::sin(theta), x = std::cos(theta);
        ASSERT_EQ(Bits(ArcTangent::Through(y, x, steps)), Bits(steps(std::atan2(y, x)))) << k;
    }
    // On the axes the sign of a zero picks the answer: (0, -1) gives 180 degrees and (-0, -1)
    // gives -180.
    const double edges[][2] = {{0, -1}, {-0.0, -1}, {0, 1}, {-0.0, 1}, {1, 0}, {-1, -0.0}};
    for (const auto& e : edges)
        EXPECT_EQ(Bits(ArcTangent::Through(e[0], e[1], degrees)), Bits(degrees(std::atan2(e[0], e[1]))));
}

TEST(ArcTangent, AnglesAndHeadingsKeepTheLibrarysBits) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    auto vector = [&] { return Vector3{coordinate(random), coordinate(random), coordinate(random)}; };
    // Opposite, nearly parallel and parallel vectors, then a zero vector, for which the expected
    // angle is 0.
    std::vector<std::pair<Vector3, Vector3>> pairs = {
        {Vector3::forward(), Vector3::back()}, {Vector3::right(), Vector3{1, 1e-4f, 0}},
        {Vector3::forward(), Vector3::forward() * 3}, {Vector3::zero(), Vector3::up()}};
    for (int i = 0; i < 100000; ++i) pairs.push_back({vector(), vector()});
    for (const auto& [a, b] : pairs) ASSERT_EQ(Bits(Vector3::Angle(a, b)), Bits(AngleByLibrary(a, b)));

    // Random turns would hardly ever hit these: vertical pitches, signed zeros, a yaw just below 0
    // and a half turn.
    std::vector<Quaternion> turns = {Quaternion::Euler(90, 30, 20), Quaternion::Euler(270, 30, 20),
                                     Quaternion{0, 0, 0, -1}, Quaternion{-0.0f, 0, 0, 1},
                                     Quaternion::Euler(0, -1e-6f, 0), Quaternion::Euler(0, 180, 0)};
    std::uniform_real_distribution<float> degrees(-400, 400);
    for (int i = 0; i < 100000; ++i) turns.push_back(Quaternion::Euler(degrees(random), degrees(random), degrees(random)));
    for (const Quaternion& q : turns)
        ASSERT_EQ(Bits(q.eulerAngleY()), Bits(HeadingByLibrary(q))) << q.x << " " << q.y << " " << q.z << " " << q.w;
}
