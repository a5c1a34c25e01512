/*
 * Steers a bike and checks that a head object parented to it turns by the front wheel's angle, cut
 * off at a limit, while its other two angles stay as set. A head with no bike above it must find
 * none and keep still.
 */
#include "inrace/TurnNeck.h"

#include "platform/physics/WheelCollider.h"
#include "platform/runtime/Mathf.h"
#include "racing/vehicle/BikeFixture.h"

namespace {

using bike_test::BikeTest;

class HeadTurn : public BikeTest {};

TEST_F(HeadTurn, FollowsTheFrontWheelWithinItsLimitKeepingPitchAndRoll) {
    MakeTrack();
    MakeBike();
    GameObject* head = GameObject::Create("Head", bike->transform());
    head->transform()->setLocalEulerAngles({10, 0, 5});
    auto* neck = head->AddComponent<TurnNeck>();
    ASSERT_EQ(neck->mc, bike);
    neck->maxTurn = 10;

    for (float steer : {0.5f, -0.3f, 1.0f, -1.0f, 0.0f}) {
        driver->steer = steer;
        Steps(3);
        float wheel = bike->frontWheelCollider->steerAngle;
        float expected = Mathf::Clamp(wheel, -10.0f, 10.0f);
        Vector3 angles = head->transform()->localEulerAngles();
        // DeltaAngle compares around the circle, so a yaw read back as 350 still matches an
        // expected -10.
        EXPECT_NEAR(Mathf::DeltaAngle(expected, angles.y), 0, 0.05) << "steer " << steer;
        EXPECT_NEAR(angles.x, 10, 0.05);
        EXPECT_NEAR(angles.z, 5, 0.05);
        // Only full steering has to push the wheel past 10 degrees; without this check the clamp
        // might never come into play.
        if (std::fabs(steer) == 1.0f) {
            EXPECT_GT(std::fabs(wheel), 10) << "the limit is what holds the head";
        }
    }
}

TEST_F(HeadTurn, AHeadWithoutABikeStaysPut) {
    GameObject* head = GameObject::Create("Head");
    auto* neck = head->AddComponent<TurnNeck>();
    EXPECT_EQ(neck->mc, nullptr);
    Steps(3);
    EXPECT_NEAR(head->transform()->localEulerAngles().y, 0, 1e-4);
}

}  // namespace
