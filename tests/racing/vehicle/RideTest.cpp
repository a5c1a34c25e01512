#include "BikeFixture.h"

#include "platform/physics/BoxCollider.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/RenderHook.h"
#include "platform/runtime/Time.h"

#include <cstdio>
#include <vector>

namespace bike_test {

namespace {
// Upright means no roll of the body and only the pitch the suspension gives.
void ExpectUpright(const Tarvik::Motorbike_Controller& bike) {
    Vector3 e = bike.transform()->eulerAngles();
    EXPECT_LT(Mathf::Abs(Mathf::DeltaAngle(0, e.z)), 1.0f);
    EXPECT_LT(Mathf::Abs(Mathf::DeltaAngle(0, e.x)), 5.0f);
}
}  // namespace

TEST_F(BikeTest, AcceleratesToTopSpeedShiftingAtTheGearSpeeds) {
    MakeTrack();
    MakeBike();
    Steps(25);  // settle on the suspension
    driver->motor = 1;
    std::vector<float> shifts;
    int gear = bike->currentGear;
    float lowest = 0, t100 = 0;
    for (int step = 0; step < 1500; ++step) {
        Steps(1);
        lowest = Mathf::Min(lowest, bike->transform()->position().y);
        if (t100 == 0 && bike->currentSpeed() >= 100) t100 = static_cast<float>(step + 1) * 0.02f;
        if (bike->currentGear != gear) shifts.push_back(bike->currentSpeed()), gear = bike->currentGear;
    }
    std::printf("[ figures  ] 0-100 mph %.2f s, top speed %.0f mph\n", t100, bike->currentSpeed());
    ASSERT_EQ(shifts.size(), 4u);
    const float limits[] = {25, 50, 75, 100};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(shifts[static_cast<size_t>(i)], limits[i]);
        EXPECT_LT(shifts[static_cast<size_t>(i)], limits[i] + 3);
    }
    EXPECT_EQ(bike->currentGear, 5);
    EXPECT_NEAR(bike->currentSpeed(), 150, 1);
    EXPECT_GT(t100, 1.0f);
    EXPECT_LT(t100, 15.0f);
    EXPECT_GT(lowest, -0.05f);  // never through the road
    ExpectUpright(*bike);
}

TEST_F(BikeTest, GearNeverRisesPastTheLastTableEntry) {
    MakeTrack();
    MakeBike();
    Steps(25);
    bike->controllable = false;  // nothing caps the speed but the limiter
    bike->speedLimit = 1000;
    for (int i = 0; i < 100; ++i) {
        bike->rigid->setVelocity({0, 0, 150});  // 335 mph, far past the last gear's 210
        Steps(1);
        ASSERT_LE(bike->currentGear, 5);
    }
    EXPECT_GT(bike->currentSpeed(), 210);
}

TEST_F(BikeTest, HighSpeedEventsOnceThroughOneHundredAndBack) {
    MakeTrack();
    MakeBike();
    int high = 0, endHigh = 0;
    bike->OnHighSpeed.Subscribe([&] { ++high; });
    bike->OnEndHighSpeed.Subscribe([&] { ++endHigh; });
    driver->motor = 1;
    StepUntil([&] { return bike->currentSpeed() >= 120; }, 30);
    driver->motor = 0, driver->brake = 1;
    StepUntil([&] { return bike->currentSpeed() < 60; }, 30);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(endHigh, 1);
}

TEST_F(BikeTest, BrakesFromOneHundredInAShortStraightLine) {
    MakeTrack();
    MakeBike();
    driver->motor = 1;
    StepUntil([&] { return bike->currentSpeed() >= 100; }, 30);
    driver->motor = 0, driver->brake = 1;
    Vector3 start = bike->transform()->position();
    float seconds = StepUntil([&] { return SpeedMs() < 0.3f; }, 20);
    float distance = Vector3::Distance(start, bike->transform()->position());
    std::printf("[ figures  ] braking from 100 mph: %.1f m in %.2f s\n", distance, seconds);
    EXPECT_GT(distance, 10);
    EXPECT_LT(distance, 120);
    EXPECT_LT(Mathf::Abs(bike->transform()->position().x), 1.0f);
    ExpectUpright(*bike);
}

TEST_F(BikeTest, ReversesAtMostTenUnitsWithOneEventEachWay) {
    MakeTrack();
    MakeBike();
    Steps(25);
    int reversing = 0, endReversing = 0;
    bike->OnReversing.Subscribe([&] { ++reversing; });
    bike->OnEndReversing.Subscribe([&] { ++endReversing; });
    driver->brake = 1;
    float fastest = 0;
    for (int i = 0; i < 500; ++i) {
        Steps(1);
        fastest = Mathf::Max(fastest, bike->currentSpeed());
    }
    EXPECT_LT(bike->velocityDir.z, -1.0f);  // rolling backwards
    EXPECT_LE(fastest, 11.0f);              // one step may overshoot before the limiter
    EXPECT_GE(bike->currentSpeed(), 8.0f);
    EXPECT_EQ(reversing, 1);
    driver->brake = 0;
    Steps(50);
    EXPECT_EQ(reversing, 1);
    EXPECT_EQ(endReversing, 1);
}

TEST_F(BikeTest, LargerSensitivityGivesSmallerSteeringAngle) {
    MakeTrack();
    MakeBike();
    driver->steer = 1;
    Steps(2);
    float wide = bike->frontWheelCollider->steerAngle;
    EXPECT_NEAR(wide, 30 / 2.1f, 0.02f);  // the range narrows a little as the bike creeps
    bike->sensitivityFactor = 4.2f;
    Steps(2);
    EXPECT_NEAR(bike->frontWheelCollider->steerAngle, wide / 2, 0.02f);
}

// Rides round a 60 m circle, steering towards a point a few metres ahead on it.
TEST_F(BikeTest, HoldsASixtyMetreBendAtSpeed) {
    MakeTrack();
    Ground("Pad", -200, 200, -200, 200, "OnRoad");
    MakeBike({60, 0.05f, 0});  // on the circle, heading +Z: a left-hand bend round the origin
    const float radius = 60, target = 55;  // mph
    driver->steering = [&](TestDriver& d) {
        Vector3 p = d.bike->transform()->position();
        float angle = Mathf::Atan2(p.z, p.x) + 8.0f / radius;  // 8 m ahead, anticlockwise
        Vector3 aim{Mathf::Cos(angle) * radius, 0, Mathf::Sin(angle) * radius};
        Vector3 local = d.bike->transform()->InverseTransformPoint(aim);
        d.steer = Mathf::Clamp(Mathf::Atan2(local.x, local.z) * Mathf::Rad2Deg / 10, -1.0f, 1.0f);
        float speed = d.bike->currentSpeed();
        d.motor = speed < target ? 1.0f : 0.0f;
        d.brake = speed > target + 5 ? 0.3f : 0.0f;
    };
    Steps(500);  // up to speed
    float worst = 0;
    for (int i = 0; i < 500; ++i) {
        Steps(1);
        Vector3 p = bike->transform()->position();
        worst = Mathf::Max(worst, Mathf::Abs(Vector3{p.x, 0, p.z}.magnitude() - radius));
    }
    std::printf("[ figures  ] 60 m bend at %.0f mph: off the line by at most %.2f m\n", bike->currentSpeed(),
                worst);
    EXPECT_GT(bike->currentSpeed(), target - 8);
    EXPECT_LT(worst, 3.0f);
    ExpectUpright(*bike);
    EXPECT_GT(Mathf::Abs(bike->lean), 10.0f);  // the chassis leans into it
}

}  // namespace bike_test

namespace bike_test {

// The heading and angles kept between reads follow every new pose, whichever is read first.
TEST_F(BikeTest, PoseAnglesFollowEachNewPose) {
    MakeBike();
    Transform* body = bike->transform();
    EXPECT_EQ(Tarvik::Motorbike_Controller::On(*body), bike);
    const Vector3 poses[] = {{0, 30, 0}, {10, 200, 5}, {10, 200, 5.001f}, {-20, 359, 0}};
    bool headingFirst = true;
    for (const Vector3& pose : poses) {
        body->setRotation(Quaternion::Euler(pose));
        Vector3 expected = body->eulerAngles();
        if (headingFirst) {
            EXPECT_EQ(bike->heading(), expected.y);
        }
        Vector3 angles = bike->poseAngles();
        EXPECT_EQ(angles.x, expected.x);
        EXPECT_EQ(angles.y, expected.y);
        EXPECT_EQ(angles.z, expected.z);
        EXPECT_EQ(bike->heading(), expected.y);
        headingFirst = !headingFirst;
    }
    EXPECT_EQ(Tarvik::Motorbike_Controller::On(*GameObject::Create("Other")->transform()), nullptr);
}

// Leaning turns the chassis about its roll only: a chassis built square keeps a heading of
// exactly 0, one turned on its model keeps its own, and one turned meanwhile keeps the new one.
TEST_F(BikeTest, LeanKeepsTheChassisHeading) {
    RenderHook screen;  // the chassis is posed only while something draws
    PlayerLoop::SetRender(&screen);
    MakeTrack();
    MakeBike();
    Transform* chassis = bike->chassis->transform();
    driver->motor = 1;
    driver->steer = 0.6f;
    Steps(60);
    EXPECT_NE(bike->lean, 0.0f);
    EXPECT_EQ(chassis->localEulerAngleY(), 0.0f);
    for (float heading : {90.0f, 0.0f, 200.0f}) {
        chassis->setLocalRotation(Quaternion::Euler(0, heading, 0));
        Steps(20);
        EXPECT_NEAR(chassis->localEulerAngleY(), heading, 0.01f);
        EXPECT_NEAR(Mathf::DeltaAngle(0, chassis->localEulerAngleZ()), bike->lean, 0.01f);
    }
}

// With nothing rendering, a chassis of models alone is left unturned; one that carries something
// felt (here a collider) leans as ever, and so do the wheel models once they carry one.
TEST_F(BikeTest, HeadlessTheChassisAndModelsArePosedOnlyWhenTheyCarrySomethingFelt) {
    MakeTrack();
    for (bool felt : {false, true}) {
        SCOPED_TRACE(felt ? "carrying a collider" : "models alone");
        MakeBike({felt ? 30.0f : -30.0f, 0.05f, 0});
        if (felt) {
            GameObject::Create("Guard", bike->chassis->transform())->AddComponent<BoxCollider>();
            GameObject::Create("Valve", bike->frontWheelTransform)->AddComponent<BoxCollider>();
        }
        driver->motor = 1;
        driver->steer = 0.6f;
        Steps(60);
        ASSERT_NE(bike->lean, 0.0f);
        auto turned = [](const Transform* t) { return Quaternion::Angle(t->localRotation(), Quaternion::identity()) > 0.01f; };
        EXPECT_EQ(turned(bike->chassis->transform()), felt);
        EXPECT_EQ(turned(bike->frontWheelTransform), felt);
        EXPECT_EQ(turned(bike->rearWheelTransform), felt);
        Object::Destroy(bike->gameObject());
        Steps(1);
    }
}

// The bars turn with the front wheel whatever the chassis leans and the body's pose: the
// mount's world rotation turned by the steering angle; the wheel models roll and steer.
TEST_F(BikeTest, HandlebarsAndWheelModelsFollowTheSteeredFrontWheel) {
    RenderHook screen;  // the models are posed only while something draws
    PlayerLoop::SetRender(&screen);
    MakeTrack();
    MakeBike();
    driver->motor = 1;
    driver->steering = [](TestDriver& d) { d.steer = d.steer > 0.5f ? -0.7f : d.steer + 0.05f; };
    Transform* bars = bike->handlebars->transform();
    for (int k = 0; k < 8; ++k) {
        Steps(15);
        Quaternion expected = bike->frontWheelCollider->transform()->rotation() *
                              Quaternion::AngleAxis(bike->frontWheelCollider->steerAngle, Vector3::up());
        EXPECT_LT(Quaternion::Angle(bars->rotation(), expected), 0.01f) << "frame " << (k + 1) * 15;
    }
    EXPECT_NE(bike->lean, 0.0f);
    EXPECT_NE(bike->frontWheelCollider->steerAngle, 0.0f);
    // The wheels roll about their axles; the front one is steered as well, the rear one not.
    Quaternion front = bike->frontWheelTransform->localRotation(), rear = bike->rearWheelTransform->localRotation();
    EXPECT_NEAR(Mathf::DeltaAngle(0, front.eulerAngleY()), bike->frontWheelCollider->steerAngle, 0.01f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, front.eulerAngleZ()), 0, 0.01f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, rear.eulerAngleY()), 0, 0.01f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, rear.eulerAngleZ()), 0, 0.01f);
    EXPECT_GT(Quaternion::Angle(rear, Quaternion::identity()), 0.1f);  // it has rolled
}

}  // namespace bike_test
