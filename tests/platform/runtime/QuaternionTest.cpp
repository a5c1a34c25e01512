/*
 * Fixes the rotation conventions of Quaternion and the exact rounding of its fast paths. The first
 * tests turn known vectors and read angles back, which settles the directions of yaw, pitch and
 * roll and the order in which they apply. Others compare products, turned points, single Euler
 * angles and AngleAxis with written-out reference formulas, most of them bit for bit, so that a
 * faster implementation cannot shift a result even in its last digit. Random inputs use fixed
 * seeds.
 */
#include "platform/runtime/Quaternion.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {
// Compares component by component, so a failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

TEST(Quaternion, PositiveYawTurnsRightPitchTurnsNoseDownRollTurnsUpLeft) {
    // Forward is +z, right is +x and up is +y, so a positive yaw swings the nose from +z to +x.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::up(), Vector3::left());
    ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
}

TEST(Quaternion, EulerAppliesRollThenPitchThenYaw) {
    Quaternion combined = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts first, so this reads roll, then pitch, then yaw.
    Quaternion byHand = Quaternion::AngleAxis(40, Vector3::up()) *
                        Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(50, Vector3::forward());
    EXPECT_EQ(combined, byHand);
    // Pitch then yaw: a nose tipped down 90 degrees points down whatever the yaw.
    ExpectNear(Quaternion::Euler(0, 90, 0) * (Quaternion::Euler(45, 0, 0) * Vector3::forward()),
               Quaternion::Euler(45, 90, 0) * Vector3::forward());
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    // Negative and oversized inputs come back wrapped: -10 reads as 350 and 370 as 10.
    struct Case { Vector3 in, out; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{45, 270, 15}, {45, 270, 15}},
        {{300, 0, 0}, {300, 0, 0}},
    };
    for (const auto& c : cases) {
        Vector3 back = Quaternion::Euler(c.in).eulerAngles();
        ExpectNear(back, c.out, 2e-3f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0);
            // The upper end is excluded: a full turn has to read as 0, even when rounding brings
            // an angle close to it.
            EXPECT_LT(back[i], 360);
        }
    }
}

TEST(Quaternion, EulerAnglesRoundTripIncludingStraightUpAndDown) {
    // Straight up or down, yaw and roll turn about the same line, so the angles themselves need
    // not come back. The rotations are compared instead. The same goes for a pitch past 90: {120,
    // 200, 300} is the same rotation as {60, 20, 120}.
    const Vector3 angles[] = {{90, 30, 20}, {270, 30, 20}, {89.99f, 10, 5}, {120, 200, 300}};
    for (Vector3 a : angles) {
        Quaternion q = Quaternion::Euler(a);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << a.x << " " << a.y << " " << a.z;
    }
    // Sweeps ten values per axis, a thousand rotations, to reach combinations the list above
    // leaves out.
    for (float x = -180; x < 180; x += 37)
        for (float y = -180; y < 180; y += 37)
            for (float z = -180; z < 180; z += 37) {
                Quaternion q = Quaternion::Euler(x, y, z);
                ASSERT_LT(Quaternion::Angle(q, Quaternion::Euler(q.eulerAngles())), 0.05f) << x << " " << y << " " << z;
            }
}

// Pitch, heading and roll alone are read by the per-step code; they must be the full read-back's,
// bit for bit, straight up and down included, or races change.
TEST(Quaternion, SingleEulerAnglesMatchTheFullReadBackExactly) {
    // Besides the poles, this covers the identity written with w = -1 and a component of -0, where
    // a shortcut could differ in sign only.
    std::vector<Quaternion> rotations = {Quaternion::Euler(90, 30, 20), Quaternion::Euler(270, 30, 20),
                                         Quaternion::Euler(89.9999f, 10, 5), Quaternion{0, 0, 0, -1},
                                         Quaternion{0.5f, 0.5f, 0.5f, 0.5f}, Quaternion{-0.0f, 0, 0, 1}};
    for (float x = -180; x < 180; x += 23)
        for (float y = -180; y < 180; y += 29)
            for (float z = -180; z < 180; z += 31) rotations.push_back(Quaternion::Euler(x, y, z));
    for (const Quaternion& q : rotations) {
        Vector3 all = q.eulerAngles();
        ASSERT_EQ(std::bit_cast<std::uint32_t>(q.eulerAngleX()), std::bit_cast<std::uint32_t>(all.x))
            << q.x << " " << q.y << " " << q.z << " " << q.w;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(q.eulerAngleY()), std::bit_cast<std::uint32_t>(all.y))
            << q.x << " " << q.y << " " << q.z << " " << q.w;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(q.eulerAngleZ()), std::bit_cast<std::uint32_t>(all.z))
            << q.x << " " << q.y << " " << q.z << " " << q.w;
        // -1 lies outside the range of any angle read back, so an output left unwritten would
        // show.
        float x = -1, y = -1;
        q.eulerAnglesXY(x, y);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(all.x));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(y), std::bit_cast<std::uint32_t>(all.y));
    }
}

TEST(Quaternion, ComposeAppliesTheRightOperandFirst) {
    Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
    ExpectNear((yaw * pitch) * Vector3::forward(), yaw * (pitch * Vector3::forward()));
    // Pitch first tips forward to down, and yaw about the vertical leaves it there. The other way
    // round, yaw brings forward to right, which is the pitch axis and so stays put.
    ExpectNear((yaw * pitch) * Vector3::forward(), Vector3::down());
    ExpectNear((pitch * yaw) * Vector3::forward(), Vector3::right());
}

// The product and a turned point are worked out several sums at a time; each must round as the
// written-out sum does, zeros' signs, infinities and a compile-time product included.
TEST(Quaternion, ComposeAndTurnRoundAsTheWrittenOutSums) {
    // Float addition depends on its order, so the terms must be summed left to right as written
    // here; regrouping them could round differently.
    auto reference = [](Quaternion a, Quaternion b) {
        return std::array<float, 4>{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                                    a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                                    a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                                    a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    };
    // Copies 16 bytes, so it relies on a Quaternion starting with its four floats in the order x,
    // y, z, w, as in the reference array.
    auto bits = [](const auto& v) {
        std::array<std::uint32_t, 4> out;
        std::memcpy(out.data(), &v, sizeof out);
        return out;
    };
    // Being constexpr, this forces the product to be evaluated by the compiler, so operator* must
    // stay usable in constant expressions as well as at run time.
    static constexpr Quaternion kAtCompileTime = Quaternion{0.5f, -0.5f, 0.25f, 0.75f} * Quaternion{0, 0.6f, 0, 0.8f};
    EXPECT_EQ(bits(kAtCompileTime), bits(reference({0.5f, -0.5f, 0.25f, 0.75f}, {0, 0.6f, 0, 0.8f})));
    const float inf = std::numeric_limits<float>::infinity();
    // 1e30 times itself overflows to infinity, 3e-39 is too small for a normal float, and infinity
    // times zero gives NaN. Results like these have to match too.
    std::vector<Quaternion> qs = {Quaternion::identity(), {-0.0f, 0, -0.0f, 1}, {0, -0.0f, 0, -1}, {1, 0, 0, 0},
                                  {1e30f, -1e30f, 3e-39f, 1}, {inf, 0, 0, 1}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> any(-1, 1);
    for (int i = 0; i < 200; ++i) qs.push_back({any(random), any(random), any(random), any(random)});
    // Every ordered pair is tried, since the product changes when its operands are swapped.
    for (const Quaternion& a : qs)
        for (const Quaternion& b : qs) ASSERT_EQ(bits(a * b), bits(reference(a, b)));
    // Turning a point: v + 2w(u x v) + u x 2(u x v) with Vector3's own operators.
    auto turned = [](Quaternion q, Vector3 v) {
        Vector3 u{q.x, q.y, q.z};
        // The doubled cross product is needed twice, so it is computed once; the sum below must
        // keep this grouping to round the same way.
        Vector3 t = 2 * Vector3::Cross(u, v);
        return v + q.w * t + Vector3::Cross(u, t);
    };
    auto bits3 = [](Vector3 v) { return std::array<std::uint32_t, 3>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y), std::bit_cast<std::uint32_t>(v.z)}; };
    // Takes the points from the same list, using x, y and w, so that signed zeros, huge values and
    // infinity are turned as well.
    for (const Quaternion& q : qs)
        for (const Quaternion& p : qs) ASSERT_EQ(bits3(q * Vector3{p.x, p.y, p.w}), bits3(turned(q, {p.x, p.y, p.w})));
}

TEST(Quaternion, InverseUndoesARotation) {
    Quaternion q = Quaternion::Euler(12, 34, 56);
    Vector3 v{1, 2, 3};
    ExpectNear(Quaternion::Inverse(q) * (q * v), v);
    // The product should be no rotation at all, whatever vector it is applied to.
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity());
}

TEST(Quaternion, LookRotationPointsForwardAlongTheDirection) {
    // Straight up and down are parallel to the default up vector and give no sideways axis from a
    // cross product, so they need a case of their own. The lengths vary because only the direction
    // should count.
    const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, -1, 0.001f}, {0, 1, 0}, {0, -5, 0}};
    for (Vector3 d : directions) {
        Quaternion q = Quaternion::LookRotation(d);
        ExpectNear(q * Vector3::forward(), d.normalized());
    }
    Quaternion level = Quaternion::LookRotation(Vector3{1, 0, 1});
    ExpectNear(level * Vector3::up(), Vector3::up());
    ExpectNear(level.eulerAngles(), Vector3{0, 45, 0}, 1e-3f);
    // An explicit up vector sets the roll about the line of sight.
    Quaternion banked = Quaternion::LookRotation(Vector3::forward(), Vector3::right());
    ExpectNear(banked * Vector3::up(), Vector3::right());
    // A zero vector has no direction, so the result falls back to the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, FromToRotationIncludingOppositeDirections) {
    // Opposite directions have a zero cross product and no single shortest turn. Any perpendicular
    // axis will do, so the test checks only where the vector ends up.
    const Vector3 pairs[][2] = {
        {{0, 0, 1}, {1, 0, 0}}, {{1, 2, 3}, {-3, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-2, 0, 0}}};
    for (const auto& p : pairs) ExpectNear(Quaternion::FromToRotation(p[0], p[1]) * p[0].normalized(), p[1].normalized());
}

TEST(Quaternion, AngleSlerpAndRotateTowards) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90, 1e-3);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Euler(0, 270, 0)), 90, 1e-3);  // the short way
    EXPECT_FLOAT_EQ(Quaternion::Angle(b, b), 0);
    // The cosine of half this small angle differs from 1 by about 1e-7, barely more than a float
    // can resolve, so an angle taken from it alone would be too coarse for this tolerance.
    EXPECT_NEAR(Quaternion::Angle(b, Quaternion::Euler(0, 90.05f, 0)), 0.05f, 1e-3);
    ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), Vector3{0, 45, 0}, 1e-3f);
    // Halfway between two rotations, the normalised straight blend and the arc agree by symmetry,
    // so both give 45.
    ExpectNear(Quaternion::Lerp(a, b, 0.5f).eulerAngles(), Vector3{0, 45, 0}, 1e-3f);
    EXPECT_EQ(Quaternion::Slerp(a, b, 3), b);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30, 1e-3);
    // The step is larger than the 90 degrees left, so it stops at the target instead of passing
    // it.
    EXPECT_EQ(Quaternion::RotateTowards(a, b, 100), b);
}

// Euler and AngleAxis against the same turns worked out in doubles: within float rounding
// for every size of angle, and a whole turn of the half angle apart keeps the sign.
TEST(Quaternion, EulerAndAngleAxisMatchADoublePrecisionReference) {
    // A quaternion holds half the angle, hence pi / 360 instead of pi / 180. The elements are
    // ordered x, y, z, w.
    auto about = [](double degrees, double ax, double ay, double az) {
        double half = degrees * std::numbers::pi / 360;
        return std::array<double, 4>{ax * std::sin(half), ay * std::sin(half), az * std::sin(half), std::cos(half)};
    };
    auto times = [](std::array<double, 4> a, std::array<double, 4> b) {
        return std::array<double, 4>{a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                                     a[3] * b[1] + a[1] * b[3] + a[2] * b[0] - a[0] * b[2],
                                     a[3] * b[2] + a[2] * b[3] + a[0] * b[1] - a[1] * b[0],
                                     a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
    };
    // A turn of 360 degrees is 180 in the half angle and flips the sign of all four components.
    // Reducing 1081 by 360 instead of 720 could therefore give the same rotation with the wrong
    // signs, which this comparison would catch.
    const Vector3 angles[] = {{0, 0, 0},       {-0.0f, 0, 0},     {1e-4f, 2e-4f, 3e-4f}, {30, 40, 50},
                              {-170, 355, 719}, {1081, -1170, 1440}, {36001, 0, -90000},   {359.99f, 180, 90}};
    for (Vector3 a : angles) {
        // Yaw times pitch times roll, the order Euler uses.
        auto expected = times(times(about(a.y, 0, 1, 0), about(a.x, 1, 0, 0)), about(a.z, 0, 0, 1));
        Quaternion q = Quaternion::Euler(a);
        const float got[] = {q.x, q.y, q.z, q.w};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[size_t(i)], 1e-6) << a.x << " " << a.y << " " << a.z;
        auto axis = about(a.y, 0.6, 0, 0.8);
        // {3, 0, 4} has length 5, so it must be scaled to the {0.6, 0, 0.8} used for the
        // reference.
        Quaternion turn = Quaternion::AngleAxis(a.y, {3, 0, 4});
        const float around[] = {turn.x, turn.y, turn.z, turn.w};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(around[i], axis[size_t(i)], 1e-6) << a.y;
    }
}

// AngleAxis about a unit axis works in float what the general path works in double; both must
// give the same bits, for the world's axes and for turned unit vectors alike.
TEST(Quaternion, AngleAxisAboutAUnitAxisMatchesTheGeneralPathBitForBit) {
    auto general = [](float angle, Vector3 axis) {
        double length = axis.magnitude();
        // The period is 720, not 360, because the half angle is what gets used: 719.5 stays as it
        // is, 720 becomes 0 and -1e6 becomes -640.
        double reduced = std::fabs(angle) < 720 ? double(angle) : std::fmod(double(angle), 720.0);
        float radians = float(reduced * (std::numbers::pi / 180.0 / 2));
        // At zero the angle itself is returned as the sine, which keeps the sign of -0.
        float sine = angle == 0 ? angle : std::sin(radians), cosine = angle == 0 ? 1.0f : std::cos(radians);
        double s = sine / length;
        return Quaternion{float(axis.x * s), float(axis.y * s), float(axis.z * s), cosine};
    };
    std::mt19937 random(77);
    std::uniform_real_distribution<float> unit(-1, 1), degrees(-2000, 2000);
    std::vector<Vector3> axes = {Vector3::up(), Vector3::right(), Vector3::forward(), Vector3::down(),
                                 {-0.0f, 1, 0}, {0.6f, 0, 0.8f}};
    int unitAxes = 0;
    // Rounding leaves many normalised vectors with a squared length just off 1. The loop runs
    // until 300 come out at exactly 1 and keeps the others as well, so both kinds of axis are
    // tested.
    while (unitAxes < 300) {
        Vector3 axis = Vector3{unit(random), unit(random), unit(random)}.normalized();
        if (axis.sqrMagnitude() == 1.0f) ++unitAxes;
        axes.push_back(axis);
    }
    const float special[] = {0, -0.0f, 30, -30, 180, 719.5f, 720, -1e6f};
    for (const Vector3& axis : axes) {
        for (int k = 0; k < 40; ++k) {
            // The first eight rounds use the special angles, the other 32 random ones.
            float angle = k < 8 ? special[k] : degrees(random);
            Quaternion got = Quaternion::AngleAxis(angle, axis), expected = general(angle, axis);
            // Comparing memory makes a zero of the wrong sign count as a difference.
            ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                << angle << " about " << axis.x << " " << axis.y << " " << axis.z;
        }
    }
}
