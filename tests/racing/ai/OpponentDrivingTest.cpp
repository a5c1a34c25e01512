/*
 * Checks how the computer rider turns a look-ahead point into throttle, brake and steering. Most
 * tests call MakeOpponent, place the look-ahead point, and then either step whole frames of 0.02 s
 * or call FixedUpdate directly to read one decision without moving the world on. The rider's
 * fields, such as requiredSpeed, topSpeed and offsetTargetPos, show the decision, and the bike's
 * inputs show what was passed on. The bike stands still unless it is made controllable, so only
 * the tests about real speed or path let it ride.
 */
#include "AiFixture.h"

#include <bit>
#include <cstdint>

#include "racing/vehicle/Wheels.h"

#include "platform/runtime/Mathf.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "racing/race/RacerDrivers.h"
#include "racing/track/Brakezone.h"

using Tarvik::AiDifficulty;

namespace ai_test {

TEST_F(AiTest, DifficultyTableSetsTheTuning) {
    MakeOpponent();
    // Wander and nitro values vary within a range for a level, so one draw could pass by luck;
    // fifty make a wrong range likely to show.
    for (int draw = 0; draw < 50; ++draw) {
        ai->SetDifficulty(AiDifficulty::Easy);
        EXPECT_EQ(ai->accelerationSensitivity, 0.5f);
        EXPECT_EQ(ai->brakeSensitivity, 0.5f);
        EXPECT_GE(ai->accelerationWander, 0.5f);
        EXPECT_LE(ai->accelerationWander, 0.75f);
        EXPECT_LE(ai->nitroProbability, 0.25f);
        ai->SetDifficulty(AiDifficulty::Meduim);
        EXPECT_EQ(ai->accelerationSensitivity, 0.8f);
        EXPECT_GE(ai->accelerationWander, 0.1f);
        EXPECT_LE(ai->accelerationWander, 0.25f);
        EXPECT_GE(ai->nitroProbability, 0.25f);
        EXPECT_LE(ai->nitroProbability, 0.75f);
        ai->SetDifficulty(AiDifficulty::Hard);
        EXPECT_EQ(ai->accelerationSensitivity, 1.0f);
        EXPECT_EQ(ai->accelerationWander, 0.0f);
        EXPECT_GE(ai->nitroProbability, 0.5f);
    }
    EXPECT_EQ(ai->difficulty, AiDifficulty::Hard);
}

TEST_F(AiTest, CustomKeepsTheTemplatesTuning) {
    MakeOpponent();
    ai->difficulty = AiDifficulty::Custom;
    ai->accelerationSensitivity = 0.3f;
    ai->accelerationWander = 0.05f;
    ai->nitroProbability = 0.9f;
    ai->SetDifficulty(AiDifficulty::Custom);
    Steps(1);  // Start repeats the difficulty
    EXPECT_EQ(ai->difficulty, AiDifficulty::Custom);
    EXPECT_EQ(ai->accelerationSensitivity, 0.3f);
    EXPECT_EQ(ai->accelerationWander, 0.05f);
    EXPECT_EQ(ai->nitroProbability, 0.9f);
}

// Wanting 1 speed unit more than it has, the throttle is the gain times the wander factor.
TEST_F(AiTest, DifficultyGainReachesTheBikesThrottle) {
    MakeOpponent();
    // A standing bike's body reports a little pitch rate; this is about the gain, not caution.
    ai->cautionAmount = 0;
    bike->topSpeed = 1;
    // Bounds for throttle = gain * speed shortfall * wander factor. For Meduim the factor is at
    // least 0.75 when the noise is 0, giving 0.8 * 0.75 = 0.6; the level's lower share of top
    // speed shrinks the shortfall below 1, hence 0.55.
    struct Case { AiDifficulty difficulty; float lowest, highest; };
    for (Case c : {Case{AiDifficulty::Easy, 0.0f, 0.5f}, Case{AiDifficulty::Meduim, 0.55f, 0.8f},
                   Case{AiDifficulty::Hard, 0.98f, 1.0f}}) {
        ai->difficulty = c.difficulty;
        ai->SetDifficulty(c.difficulty);
        for (int step = 0; step < 100; ++step) {
            Steps(1);
            ASSERT_GE(bike->motorInput, c.lowest) << Tarvik::AiDifficultyName(c.difficulty);
            ASSERT_LE(bike->motorInput, c.highest) << Tarvik::AiDifficultyName(c.difficulty);
        }
    }
}

// Each harder level aims closer to the bike's top speed and keeps more of it in a bend.
TEST_F(AiTest, HarderRidersWantMoreSpeedOnStraightsAndInBends) {
    MakeOpponent();
    // Lets Start apply its difficulty now, so it cannot overwrite the levels set below. After this
    // FixedUpdate is called directly, and the bike's state stays the same between the
    // measurements.
    Steps(1);
    ai->cautionAmount = 0;  // a standing bike's small pitch rate is not a bend
    float straight[3], bend[3];
    const AiDifficulty levels[] = {AiDifficulty::Easy, AiDifficulty::Meduim, AiDifficulty::Hard};
    for (int i = 0; i < 3; ++i) {
        ai->SetDifficulty(levels[i]);
        PlaceLookAhead(0);
        ai->FixedUpdate();
        straight[i] = ai->requiredSpeed;
        PlaceLookAhead(35);
        ai->FixedUpdate();
        bend[i] = ai->requiredSpeed;
    }
    EXPECT_FLOAT_EQ(straight[2], bike->topSpeed);
    for (int i = 0; i < 2; ++i) {
        // Asks for a real gap between neighbouring levels: at least 3% on the straight and 10% in
        // the bend.
        EXPECT_LT(straight[i], straight[i + 1] * 0.97f) << i;
        EXPECT_LT(bend[i], bend[i + 1] * 0.9f) << i;
    }
    // Custom keeps what the previous level set, as for the rest of the tuning.
    ai->SetDifficulty(AiDifficulty::Easy);
    float easyShare = ai->topSpeedShare;
    ai->SetDifficulty(AiDifficulty::Custom);
    EXPECT_EQ(ai->topSpeedShare, easyShare);
    EXPECT_LT(easyShare, 1.0f);
}

// On the road the bike settles at the rider's share of its top speed.
TEST_F(AiTest, AnEasyRiderCruisesBelowAHardOne) {
    float easyCap = 0;
    auto cruise = [&](AiDifficulty difficulty) {
        // Gives each run its own world. MakeOpponent points the fixture's bike and ai at objects
        // of this run, so they are read before the lambda returns and not afterwards.
        platform::testing::Sandbox fresh;
        MakeOpponent(true);
        ai->difficulty = difficulty;
        ai->maxWanderDistance = 0;
        // The point is placed afresh before each step because it is relative to the bike, which
        // would otherwise ride past it.
        for (int step = 0; step < 750; ++step) PlaceLookAhead(0), Steps(1);  // 15 s
        easyCap = ai->topSpeed;
        return bike->currentSpeed();
    };
    float easy = cruise(AiDifficulty::Easy);
    // Must come before the hard run, which overwrites easyCap with its own top speed.
    EXPECT_LE(easy, easyCap + 2);
    float hard = cruise(AiDifficulty::Hard);
    EXPECT_GT(hard - easy, 8) << "easy " << easy << ", hard " << hard;
}

TEST_F(AiTest, RaceManagerHandsItsDifficultyThroughTheDriverSeam) {
    // Comes before Enable, which is then expected to leave an OpponentControl on the racer,
    // reachable both as a component and through Find.
    Tarvik::OpponentControl::Install();
    Road();
    GameObject* racer = Tarvik::BikeTemplates::Build("Rival", Tarvik::BikeData{}, false);
    Tarvik::RacerDrivers::Enable(Tarvik::RacerDrivers::opponent, *racer);
    auto* driver = racer->GetComponent<Tarvik::OpponentControl>();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(Tarvik::RacerDrivers::Find(Tarvik::RacerDrivers::opponent, *racer), driver);
    EXPECT_GT(driver->sensorHeight, 0.5f);  // body height, not the road
    Tarvik::RacerDrivers::setDifficulty(*driver, AiDifficulty::Easy);
    EXPECT_EQ(driver->difficulty, AiDifficulty::Easy);
    EXPECT_EQ(driver->accelerationSensitivity, 0.5f);
}

// The driver's own caution, as a Custom template keeps it.
TEST_F(AiTest, CautionSlowsTheWantedSpeedInBends) {
    MakeOpponent();
    ai->difficulty = AiDifficulty::Custom;
    // The share falls in a straight line from 1 to 0.3 as the bend grows to 45 degrees and then
    // stays there: at 22.5 degrees it is 1 - 0.7 * 0.5 = 0.65.
    struct Case { float bend, share; };
    for (Case c : {Case{0, 1.0f}, Case{22.5f, 0.65f}, Case{45, 0.3f}, Case{90, 0.3f}}) {
        PlaceLookAhead(c.bend);
        Steps(1);
        EXPECT_NEAR(ai->requiredSpeed, bike->topSpeed * c.share, 0.01f) << c.bend << " degrees";
    }
}

TEST_F(AiTest, SpinningCountsAsABend) {
    MakeOpponent();
    ai->difficulty = AiDifficulty::Custom;
    Steps(1);
    bike->rigid->setAngularVelocity({0, 1.5f, 0});  // 1.5 rad/s x 30 = 45: full caution
    // Called directly instead of through a frame, so the speed is worked out from the spin just
    // set.
    ai->FixedUpdate();
    EXPECT_NEAR(ai->requiredSpeed, bike->topSpeed * ai->cautionSpeed, 0.5f);
}

TEST_F(AiTest, NegativeThrottleBrakesAndSteeringFollowsTheTarget) {
    MakeOpponent();
    // A negative throttle is no reverse: the motor input stops at 0, and the size of the negative
    // brake value becomes the brake input. Positive values do the opposite, and 2 is cut to 1.
    ai->FeedInput(-0.6f, -0.6f, 0.4f);
    EXPECT_EQ(bike->motorInput, 0.0f);
    EXPECT_FLOAT_EQ(bike->brakeInput, 0.6f);
    EXPECT_FLOAT_EQ(bike->steerInput(), 0.4f);
    ai->FeedInput(2, 2, 0);
    EXPECT_EQ(bike->motorInput, 1.0f);
    EXPECT_EQ(bike->brakeInput, 0.0f);

    ai->maxWanderDistance = 0;
    PlaceLookAhead(0, 5);  // right of the bike
    Steps(1);
    // 5 m sideways at 20 m ahead is an angle of about 14 degrees.
    EXPECT_GT(ai->targetAngle, 10);
    EXPECT_NEAR(bike->steerInput(), ai->targetAngle * ai->steerSensitivity, 1e-4f);
    PlaceLookAhead(0, -5);
    Steps(1);
    EXPECT_LT(bike->steerInput(), 0);
}

TEST_F(AiTest, WanderMovesTheTargetSmoothlyWithinItsReach) {
    MakeOpponent();
    ai->randomBehaviour = false;
    ai->wanderRate = 0.5f;
    Steps(1);
    float lowest = 0, highest = 0, previous = 0;
    for (int step = 0; step < 2000; ++step) {
        Steps(1);
        // In the look-ahead point's own frame, x is the sideways distance from the route, whatever
        // the point's position and heading.
        float offset = lookAhead->InverseTransformPoint(ai->offsetTargetPos).x;
        // The first pass has no earlier offset to compare with; previous is only its initial 0
        // then.
        if (step > 0) {
            ASSERT_LT(std::abs(offset - previous), 0.1f);  // smooth, no jumps
        }
        lowest = std::min(lowest, offset), highest = std::max(highest, offset), previous = offset;
    }
    EXPECT_GE(lowest, -ai->maxWanderDistance);
    EXPECT_LE(highest, ai->maxWanderDistance);
    EXPECT_GT(highest - lowest, 1.0f);  // it does wander
}

TEST_F(AiTest, BrakeZoneCapsTheSpeedWhileInside) {
    MakeOpponent();
    GameObject* zone = GameObject::Create("Brakezone 1.1");
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->setIsTrigger(true);
    zone->AddComponent<Tarvik::Brakezone>()->targetSpeed = 40;
    // The trigger callbacks are called by hand; the step after each one lets the rider work out
    // its speeds from the new state.
    ai->OnTriggerStay(*trigger);
    Steps(1);
    EXPECT_TRUE(ai->brakezone);
    EXPECT_EQ(ai->topSpeed, 40);
    EXPECT_LE(ai->requiredSpeed, 40);
    ai->OnTriggerExit(*trigger);
    Steps(1);
    EXPECT_FALSE(ai->brakezone);
    EXPECT_EQ(ai->topSpeed, bike->topSpeed * ai->topSpeedShare);
}

TEST_F(AiTest, ABikeInABrakeZoneSlowsToItsTargetSpeed) {
    MakeOpponent(true);
    ai->difficulty = AiDifficulty::Hard;
    for (int step = 0; step < 400; ++step) PlaceLookAhead(0), Steps(1);  // up to speed
    // Well above the zone's 45, so the final check proves braking and not merely a slow bike.
    ASSERT_GT(bike->currentSpeed(), 80);
    GameObject* zone = GameObject::Create("Brakezone");
    // The box is 100 long and centred 60 ahead, so its near edge is 10 in front of the bike.
    zone->transform()->setPosition(bike->transform()->position() + Vector3{0, 1, 60});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->setSize({40, 4, 100});
    trigger->setIsTrigger(true);
    zone->AddComponent<Tarvik::Brakezone>()->targetSpeed = 45;
    // Ends as soon as the bike enters; the step limit turns a missed zone into a failed assertion
    // instead of an endless loop.
    for (int step = 0; step < 400 && !ai->brakezone; ++step) {
        PlaceLookAhead(0);
        Steps(1);
    }
    ASSERT_TRUE(ai->brakezone);
    for (int step = 0; step < 100; ++step) PlaceLookAhead(0), Steps(1);  // 2 s inside
    EXPECT_LE(bike->currentSpeed(), 47);
}

// A rider without throttle wander (a hard one) leaves its noise out: the throttle must keep the
// bits of the whole formula, noise and all, whether the gain saturates or not.
TEST_F(AiTest, WithoutWanderTheThrottleKeepsTheFormulasBits) {
    MakeOpponent();
    Steps(1);
    // A gain of 1 saturates on any shortfall of 1 or more, while 0.004 needs 250 to reach the
    // clamp, so both sides of it are covered.
    for (float gain : {1.0f, 0.004f})
        for (float wander : {0.0f, -0.0f, 0.2f})
            for (float bend : {0.0f, 20.0f, 70.0f}) {
                ai->accelerationSensitivity = ai->brakeSensitivity = gain;
                ai->accelerationWander = wander;
                PlaceLookAhead(bend);
                ai->FixedUpdate();
                // Rebuilds the throttle in float from the values FixedUpdate just left. No frame
                // runs in between, so Time::time() is still the time the rider used. With zero
                // wander the factor is exactly 1, which is why the noise can be left out.
                const float value = Mathf::Clamp((ai->requiredSpeed - ai->currentSpeed) * gain, -1.0f, 1.0f);
                const float noise = Mathf::PerlinNoise(Time::time() * ai->accelerationFluctationRate, ai->randomValue);
                const float want = value * ((1 - wander) + noise * wander);
                // Bits are compared because == would accept 0 for -0.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(ai->throttle), std::bit_cast<std::uint32_t>(want))
                    << gain << " " << wander << " " << bend << ": " << ai->throttle << " against " << want;
            }
}

TEST_F(AiTest, TheSameSeedDrivesTheSameWay) {
    auto run = [](unsigned seed) {
        platform::testing::Sandbox fresh;
        // Seeded before the bike and rider are built, so random draws made during setup and Start
        // repeat too.
        Random::InitState(seed);
        AiTest::Road();
        GameObject* root = Tarvik::BikeTemplates::Build("TestBike", Tarvik::BikeData{}, false);
        root->transform()->setPosition({0, 0.05f, 0});
        root->GetComponent<Tarvik::Motorbike_Controller>()->controllable = true;
        auto* record = root->AddComponent<Tarvik::Statistics>();
        Tarvik::OpponentControl::AddTo(*root)->difficulty = AiDifficulty::Easy;
        record->target = GameObject::Create("pt")->transform();
        for (int step = 0; step < 300; ++step) {
            // The point copies the bike's x, so nothing pulls it back to a centre line and
            // sideways differences between seeds remain visible in x.
            record->target->setPosition(root->transform()->position() + Vector3{0, 0, 20});
            PlayerLoop::Frame(0.02);
        }
        return root->transform()->position();
    };
    Vector3 a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.z, b.z);
    EXPECT_NE(a.x, c.x);
}

}  // namespace ai_test

namespace ai_test {

// With sand under a wheel the rider heads for the route itself: no wander, no overtaking line.
TEST_F(AiTest, AWheelOffTheRoadSendsTheRiderBackToTheRoute) {
    MakeOpponent();
    ai->randomBehaviour = false;
    ai->wanderRate = 0.5f;
    Steps(40);
    // Without a real offset here, the zero expected after the wheel leaves the road would prove
    // nothing.
    ASSERT_GT(std::abs(lookAhead->InverseTransformPoint(ai->offsetTargetPos).x), 0.05f);
    bike->wheelsComponent.back()->offRoad = true;
    Steps(1);
    EXPECT_NEAR(lookAhead->InverseTransformPoint(ai->offsetTargetPos).x, 0, 1e-4f);
    // An overtaking line would normally shift the target sideways by avoidOffset; one wheel off
    // the road has to suppress that as well.
    ai->aiState = Tarvik::AiState::Overtaking;
    ai->avoidOffset = ai->overtakeStrength;
    Steps(1);
    EXPECT_NEAR(lookAhead->InverseTransformPoint(ai->offsetTargetPos).x, 0, 1e-4f);
    // The overtaking state and its offset outlast the off-road step, so the target returns to the
    // overtaking line at once.
    bike->wheelsComponent.back()->offRoad = false;
    Steps(1);
    EXPECT_NEAR(lookAhead->InverseTransformPoint(ai->offsetTargetPos).x, ai->overtakeStrength, 1e-3f);
}

}  // namespace ai_test
