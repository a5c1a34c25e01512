/*
 * Drives a simulated bike over a built track or a bare patch of ground and checks what surface,
 * collisions and nitro do to it. The tests set the driver's inputs, advance the physics with
 * Steps, then read the speed, wheel flags or nitro charge. Step counts stand for time, at 0.02 s a
 * step, so 100 steps are 2 s.
 */
#include "BikeFixture.h"

#include "inrace/WaypointSeeker.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collision.h"
#include "platform/runtime/Mathf.h"
#include "racing/sound/SoundManager.h"
#include "racing/vehicle/Wheels.h"

namespace bike_test {

TEST_F(BikeTest, BrakeWheelOffRoadHoldsTheBikeToHalfItsTopSpeed) {
    MakeTrack();
    MakeBike({100, 0.05f, 0});  // on the grass
    auto* seeker = bike->gameObject()->AddComponent<WaypointSeeker>();
    driver->motor = 1;
    float fastest = 0;
    for (int i = 0; i < 1000; ++i) {
        Steps(1);
        // The peak is kept because the brake comes and goes around the limit, so the final speed
        // alone would hide an overshoot.
        fastest = Mathf::Max(fastest, bike->currentSpeed());
    }
    EXPECT_LE(fastest, 78.0f);              // 75 and the step the brake needs to bite
    EXPECT_GE(bike->currentSpeed(), 68.0f);  // braked to half, not to a stop
    EXPECT_TRUE(seeker->isOut);
    EXPECT_TRUE(bike->rearWheelCollider->GetComponent<Tarvik::Wheels>()->wheelOnPenaltySurface);
    for (auto* wheel : bike->wheelsComponent) EXPECT_TRUE(wheel->offRoad);
}

TEST_F(BikeTest, OnTheRoadNothingBrakesAndTheBikeIsNotOut) {
    MakeTrack();
    MakeBike();
    auto* seeker = bike->gameObject()->AddComponent<WaypointSeeker>();
    // Starts from true, so the false expected below has to be set by riding on the road.
    seeker->isOut = true;
    driver->motor = 1;
    Steps(600);
    EXPECT_GT(bike->currentSpeed(), 120.0f);
    EXPECT_FALSE(seeker->isOut);
    for (auto* wheel : bike->wheelsComponent) EXPECT_FALSE(wheel->offRoad);
}

TEST_F(BikeTest, WithoutASurfaceTableTheBikeIsNeverBrakedOffRoad) {
    // The ground is tagged OffRoad but no track is made, so the tag alone must not slow the bike.
    Ground("Grass", -100, 100, -100, 2000, "OffRoad");
    MakeBike();
    driver->motor = 1;
    Steps(600);
    EXPECT_GT(bike->currentSpeed(), 120.0f);
}

TEST_F(BikeTest, CollisionSoundsFromFiveMetresPerSecond) {
    MakeTrack();
    MakeBike();
    GameObject::Create("Sound")->AddComponent<Tarvik::SoundManager>();
    Steps(1);
    Collision hit;
    hit.contacts = {{{1, 1, 1}, {0, 1, 0}, 0}, {{2, 1, 1}, {0, 1, 0}, 0}};
    hit.relativeVelocity = {0, 0, 4.9f};
    bike->OnCollisionEnter(hit);
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
    // The threshold is inclusive: 4.9 m/s made no sound above, exactly 5.0 must.
    hit.relativeVelocity = {0, 0, 5.0f};
    bike->OnCollisionEnter(hit);
    auto shots = Object::FindObjectsOfType<AudioSource>();
    int oneShots = 0;
    for (AudioSource* s : shots) oneShots += s->gameObject()->name == "One shot audio";
    EXPECT_EQ(oneShots, 2);  // one per contact point
    sandbox.Step(1.3);      // longer than the longest crash clip
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
}

TEST_F(BikeTest, NitroBurnsCapacityAndRaisesTheTopSpeedWhileHeld) {
    MakeTrack();
    MakeBike();
    bike->enableNitro = true;
    driver->motor = 1;
    driver->nitro = true;
    Steps(100);  // 2 s of burning
    EXPECT_NEAR(bike->topSpeed, 170.0f, 1e-4f);
    EXPECT_NEAR(bike->nitroCapacity, 0.5f, 0.01f);
    // Three more seconds outlast the remaining half, and the charge must stop at zero.
    Steps(150);
    EXPECT_NEAR(bike->nitroCapacity, 0.0f, 1e-4f);
    driver->nitro = false;
    // Refilling is slower than burning: about 0.1 a second against the 0.5 burnt in the last part
    // of the tank.
    Steps(100);  // 2 s refilling
    EXPECT_NEAR(bike->topSpeed, 150.0f, 1e-4f);
    EXPECT_NEAR(bike->nitroCapacity, 0.2f, 0.02f);
}

}  // namespace bike_test
