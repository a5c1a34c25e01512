#include "racing/vehicle/BikePose.h"

#include "platform/runtime/Mathf.h"

#include <gtest/gtest.h>

namespace {

using Tarvik::BikePose;

// Rotations are compared as rotations: q and -q are the same one.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_GT(std::abs(Quaternion::Dot(a, b)), 1 - 1e-6f) << a.x << ' ' << a.y << ' ' << a.z << ' ' << a.w << " vs "
                                                          << b.x << ' ' << b.y << ' ' << b.z << ' ' << b.w;
}

// Taking the roll off agrees with reading the Euler angles back and building the pose again
// with no roll, at rolls either side of upright, near upside down and at steep pitches.
TEST(BikePoseTest, WithoutRollIsTheEulerRoundTripWithNoRoll) {
    const Vector3 poses[] = {{0, 0, 0},     {0, 90, 0},    {5, 30, 2},       {-12, 200, -7},  {30, 359.5f, 44},
                             {-45, 10, 90}, {80, 120, 135}, {-85, 300, -170}, {20, 45, 179.9f}, {3, 181, 180}};
    for (const Vector3& pose : poses) {
        SCOPED_TRACE(testing::Message() << pose.x << ' ' << pose.y << ' ' << pose.z);
        Quaternion q = Quaternion::Euler(pose);
        Vector3 read = q.eulerAngles();
        Quaternion upright = BikePose::WithoutRoll(q);
        ExpectSameRotation(upright, Quaternion::Euler(read.x, read.y, 0));
        EXPECT_NEAR(Quaternion::Dot(upright, upright), 1, 1e-6f);
        EXPECT_LT(Mathf::Abs(Mathf::DeltaAngle(0, upright.eulerAngleZ())), 1e-3f);
    }
}

// Straight up or down the read-back keeps no roll apart from the heading: the pose stays.
TEST(BikePoseTest, WithoutRollKeepsAPoseStraightUpOrDown) {
    for (float pitch : {90.0f, -90.0f}) {
        Quaternion q = Quaternion::Euler(pitch, 40, 25);
        Quaternion upright = BikePose::WithoutRoll(q);
        EXPECT_EQ(upright.x, q.x);
        EXPECT_EQ(upright.y, q.y);
        EXPECT_EQ(upright.z, q.z);
        EXPECT_EQ(upright.w, q.w);
    }
}

// The change between two headings agrees with the difference of the headings read back, the
// short way round: also across north, where the read-back wraps from 359 to 0.
TEST(BikePoseTest, HeadingChangeIsTheShortDifferenceOfTheHeadings) {
    const float pairs[][2] = {{0, 5}, {10, 2}, {359, 1}, {1, 359}, {90, 270.5f}, {180, 179.99f}, {200, 30}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << pair[0] << " -> " << pair[1]);
        // Forward directions of pitched poses: their length is not one.
        Vector3 from = Quaternion::Euler(20, pair[0], 3) * Vector3::forward();
        Vector3 to = Quaternion::Euler(-35, pair[1], -8) * Vector3::forward();
        float expected = Mathf::DeltaAngle(Quaternion::Euler(20, pair[0], 3).eulerAngleY(),
                                           Quaternion::Euler(-35, pair[1], -8).eulerAngleY());
        EXPECT_NEAR(BikePose::HeadingChange(from.x, from.z, to.x, to.z), expected, 1e-3f);
    }
}

// A turn about up is the one the quaternion of that turn gives, either way round.
TEST(BikePoseTest, TurnAboutUpIsTheQuaternionTurn) {
    const Vector3 v{3, -1.5f, 40};
    for (float degrees : {0.0f, 0.25f, -4.0f, 9.9f, 90.0f, -170.0f}) {
        SCOPED_TRACE(degrees);
        Vector3 expected = Quaternion::AngleAxis(degrees, Vector3::up()) * v;
        Vector3 turned = BikePose::TurnAboutUp(v, degrees);
        EXPECT_NEAR(turned.x, expected.x, 1e-4f);
        EXPECT_EQ(turned.y, v.y);
        EXPECT_NEAR(turned.z, expected.z, 1e-4f);
    }
}

}  // namespace
