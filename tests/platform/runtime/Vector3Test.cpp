/*
 * Checks vector arithmetic and geometry against results worked out by hand. Whole vectors are
 * compared through their own operators, which for Vector3 forgive small rounding errors, while
 * angles and single components are compared as plain numbers. The tests share no state, so their
 * order does not matter.
 */
#include "platform/runtime/Vector2.h"
#include "platform/runtime/Vector3.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Vector3, EqualityIsApproximate) {
    // The tolerance must lie between these two gaps: about 0.000001 in one component still counts
    // as equal, about 0.0001 does not.
    EXPECT_EQ((Vector3{1, 2, 3}), (Vector3{1, 2, 3.000001f}));
    EXPECT_NE((Vector3{1, 2, 3}), (Vector3{1, 2, 3.0001f}));
}

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
}

TEST(Vector3, AngleIsInDegreesFromZeroTo180) {
    struct Case { Vector3 from, to; float degrees; };
    // Lengths differ on purpose, since only direction may matter, and a zero vector gives 0
    // instead of NaN. In the last case the cosine is about 1 - 5e-9, which a float rounds to 1, so
    // an arccosine in float would give 0 and miss 0.0057296 by more than the tolerance.
    const Case cases[] = {
        {Vector3::forward(), Vector3::forward() * 5, 0},
        {Vector3::forward(), Vector3::right(), 90},
        {Vector3::forward(), Vector3::back(), 180},
        {Vector3::forward(), Vector3{1, 0, 1}, 45},
        {Vector3::zero(), Vector3::right(), 0},
        {Vector3{1, 0, 0}, Vector3{1, 1e-4f, 0}, 0.0057296f},  // tiny but not lost
    };
    for (const auto& c : cases) EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4) << c.degrees;
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90);
}

TEST(Vector3, LerpClampsAndMoveTowardsLandsExactly) {
    Vector3 a{0, 0, 0}, b{10, 0, 0};
    EXPECT_EQ(Vector3::Lerp(a, b, 2), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2), (Vector3{20, 0, 0}));
    EXPECT_EQ(Vector3::MoveTowards(a, b, 3), (Vector3{3, 0, 0}));
    // Only 0.5 is left and the step is 3, so the target itself must come back without overshoot.
    Vector3 landed = Vector3::MoveTowards(Vector3{9.5f, 0, 0}, b, 3);
    EXPECT_EQ(landed.x, 10.0f);  // exactly, not approximately
}

TEST(Vector3, NormalizeProjectReflectAndClamp) {
    EXPECT_EQ((Vector3{0, 3, 4}).normalized(), (Vector3{0, 0.6f, 0.8f}));
    // Too short to have a usable direction, so the result is zero rather than a blown-up rounding
    // error.
    EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::Project(Vector3{2, 3, 4}, Vector3{0, 10, 0}), (Vector3{0, 3, 0}));
    EXPECT_EQ(Vector3::Project(Vector3{2, 3, 4}, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3{2, 3, 4}, Vector3::up()), (Vector3{2, 0, 4}));
    EXPECT_EQ(Vector3::Reflect(Vector3{1, -1, 0}, Vector3::up()), (Vector3{1, 1, 0}));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3{0, 3, 4}, 1), (Vector3{0, 0.6f, 0.8f}));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3{0, 0.3f, 0}, 1), (Vector3{0, 0.3f, 0}));
}

TEST(Vector3, IndexOutsideTheComponentsThrows) {
    Vector3 v{1, 2, 3};
    // Indexing gives a writable reference: the sum becomes 1 + 5 + 3 = 9.
    v[1] = 5;
    EXPECT_EQ(v[0] + v[1] + v[2], 9);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
}

TEST(Vector2, JoystickOperations) {
    EXPECT_EQ(Vector2::ClampMagnitude(Vector2{3, 4}, 1), (Vector2{0.6f, 0.8f}));
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90);
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::right(), Vector2::left()), 180);
    EXPECT_EQ(Vector2::MoveTowards(Vector2{0, 0}, Vector2{0, 1}, 5), Vector2::up());
    EXPECT_EQ(static_cast<Vector3>(Vector2{1, 2}), (Vector3{1, 2, 0}));
    EXPECT_EQ(static_cast<Vector2>(Vector3{1, 2, 3}), (Vector2{1, 2}));
    EXPECT_THROW((Vector2{}[2]), std::out_of_range);
}
