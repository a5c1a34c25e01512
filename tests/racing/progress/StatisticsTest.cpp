#include "../race/RaceFixture.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/PlayerPrefs.h"

#include <cmath>

using namespace Tarvik;
using race_test::Circle;
using race_test::CircleRider;
using race_test::RaceTest;

namespace {
// Takes the racer off its circle and gives it a body that keeps whatever velocity it is set.
Rigidbody* FreeBody(Statistics* racer) {
    racer->GetComponent<CircleRider>()->setEnabled(false);
    auto* body = racer->gameObject()->AddComponent<Rigidbody>();
    body->setUseGravity(false);
    return body;
}
}  // namespace

TEST_F(RaceTest, TheFinishLineCountsALapOnlyAfterTheLastNodeAndThreeLapsEndOnTheFourthCrossing) {
    opponentSpeeds = {20};
    MakeRace([](RaceManager& r) {
        r.totalRacers = 2;
        r.totalLaps = 3;
    });
    ASSERT_TRUE(RunUntil([&] { return race->raceStarted; }, 10));
    Player()->EnterTrigger(*finishLine);  // from the grid: no lap yet
    EXPECT_EQ(Player()->lap, 1);

    auto* rider = Player()->GetComponent<CircleRider>();
    int crossingAtFinalLap = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (crossingAtFinalLap < 0 && view.Showed("Final Lap!")) crossingAtFinalLap = rider->crossings;
            return Player()->finishedRace;
        },
        120));
    EXPECT_EQ(crossingAtFinalLap, 3);  // starting lap 3
    EXPECT_EQ(rider->crossings, 4);
    EXPECT_EQ(Player()->lap, 4);
}

TEST_F(RaceTest, GoingAgainstTheRouteIsFlaggedAfterOneSecond) {
    MakeRace();
    Statistics* player = Player();
    Rigidbody* body = FreeBody(player);
    Transform* bike = player->transform();
    bike->setRotation(Quaternion::LookRotation(-bike->forward()));
    body->setVelocity(bike->forward() * 10.0f);
    Frames(3);  // the look-ahead point settles on the route
    float start = Time::time();
    ASSERT_TRUE(RunUntil([&] { return player->goingWrongway; }, 3));
    EXPECT_NEAR(Time::time() - start, 1.0f, 0.1f);
    body->setVelocity({});
    Frames(1);
    EXPECT_EQ(player->wrongwayTimer, 0.0f);  // standing still is not going the wrong way
}

TEST_F(RaceTest, OnlyAHeadingBetween120And230DegreesOffTheRoutesCountsAsTheWrongWay) {
    MakeRace();
    Statistics* player = Player();
    Rigidbody* body = FreeBody(player);
    Transform* bike = player->transform();
    Frames(3);
    struct Case {
        float offset;  // degrees from the look-ahead point's heading
        bool wrongWay;
    };
    for (Case c : {Case{0, false}, Case{60, false}, Case{100, false}, Case{125, true}, Case{180, true},
                   Case{225, true}, Case{250, false}, Case{-100, false}, Case{-150, true}}) {
        bike->setRotation(Quaternion::Euler(0, player->target->eulerAngleY() + c.offset, 0));
        body->setVelocity(bike->forward() * 10.0f);
        Frames(2);
        EXPECT_EQ(player->wrongwayTimer > 0, c.wrongWay) << c.offset;
    }
}

TEST_F(RaceTest, OnlyARollBetween80And280DegreesCountsAsOverturned) {
    trapSpeeds = {0};  // the player rides a bike, which reads its own pose angles
    MakeRace();
    Statistics* player = Player();
    ASSERT_NE(player->GetComponent<Motorbike_Controller>(), nullptr);
    player->GetComponent<CircleRider>()->setEnabled(false);
    Transform* bike = player->transform();
    struct Case {
        float pitch, roll;  // degrees
        bool overturned;
    };
    for (Case c : {Case{0, 0, false}, Case{0, 44, false}, Case{0, 79, false}, Case{0, 81, true}, Case{0, 180, true},
                   Case{0, 279, true}, Case{0, 281, false}, Case{0, -30, false}, Case{60, 100, true},
                   Case{-60, -60, false}, Case{-60, -120, true}}) {
        bike->setRotation(Quaternion::Euler(c.pitch, 20, c.roll));
        Frames(1);
        EXPECT_EQ(player->reviveTimer > 0, c.overturned) << c.pitch << " " << c.roll;
    }
}

TEST_F(RaceTest, AnOverturnedBikeIsPutBackOnTheRouteAfterFiveSecondsOnceTheRaceHasStarted) {
    MakeRace();
    Statistics* player = Player();
    Transform* bike = player->transform();
    player->GetComponent<CircleRider>()->setEnabled(false);
    bike->setLocalEulerAngles(Vector3{0, bike->localEulerAngles().y, 90});
    Vector3 lying = bike->position();
    Frames(170);  // 5.7 s on the grid: respawns wait for the start
    EXPECT_EQ(bike->position(), lying);

    bike->setLocalEulerAngles(Vector3{0, bike->localEulerAngles().y, 0});
    ASSERT_TRUE(RunUntil([&] { return race->raceStarted; }, 10));
    float rolled = Time::time();
    bike->setLocalEulerAngles(Vector3{0, bike->localEulerAngles().y, 90});
    Transform* node = player->lastPassedNode;
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(RunUntil([&] { return bike->position() != lying; }, 6));
    EXPECT_NEAR(Time::time() - rolled, 5.0f, 0.1f);
    EXPECT_EQ(bike->position(), node->position() + Vector3::up());
    EXPECT_NEAR(Quaternion::Angle(bike->rotation(), node->rotation()), 0.0f, 0.1f);
    GameObject* part = bike->GetChild(0)->gameObject();
    EXPECT_EQ(part->layer, LayerMask::NameToLayer("IgnoreCollision"));
    Frames(85);  // 2.8 s
    EXPECT_EQ(part->layer, LayerMask::NameToLayer("IgnoreCollision"));
    Frames(10);
    EXPECT_EQ(part->layer, LayerMask::NameToLayer("Default"));
}

TEST_F(RaceTest, ACountDownRaceStoresTheLapTimeNotTheClockAndNeverAZeroLap) {
    opponentSpeeds = {20};
    MakeRace([](RaceManager& r) {
        r._raceType = RaceType::Checkpoints;
        r.initialCheckpointTime = 500;
        r.totalRacers = 2;
        r.totalLaps = 5;
    });
    Statistics* player = Player();
    ASSERT_TRUE(RunUntil([&] { return player->lap == 3; }, 60));
    const float lap = Circle::Length() / 30.0f;
    EXPECT_NEAR(player->prevLapCounter, lap, 0.1f);
    EXPECT_NEAR(player->bestLapCounter, lap, 0.1f);
    EXPECT_NEAR(PlayerPrefs::GetFloat("BestTimeFloat"), lap, 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("BestTime"), RaceManager::FormatTime(PlayerPrefs::GetFloat("BestTimeFloat")));
    EXPECT_GT(player->lapTimeCounter, 400.0f);  // the clock carries over

    player->totalTimeCounter = player->lapStartTime();
    player->NewLap();  // a second crossing with the clock not run: a lap of no time
    EXPECT_EQ(player->prevLapCounter, 0.0f);
    EXPECT_NEAR(player->bestLapCounter, lap, 0.1f);
    EXPECT_NEAR(PlayerPrefs::GetFloat("BestTimeFloat"), lap, 0.1f);
}

TEST_F(RaceTest, SpeedTrapRaceRanksBySummedTrapSpeeds) {
    playerSpeed = 40;
    opponentSpeeds = {30, 20};
    trapSpeeds = {50, 90, 70};  // the fastest rider is slowest through the traps
    BuildTrack();
    AddGate(0.25f, CheckpointType::Speedtrap);
    AddGate(0.75f, CheckpointType::Speedtrap);
    AddGate(0.5f, CheckpointType::TimeCheckpoint);  // counts only in a checkpoints race
    MakeRace([](RaceManager& r) {
        r._raceType = RaceType::SpeedTrap;
        r.totalRacers = 3;
        r.totalLaps = 2;
    });
    ASSERT_TRUE(RunUntil([&] { return Count([](auto& s) { return s.finishedRace; }) == 3; }, 120));
    Frames(20);
    EXPECT_EQ(Player()->speedRecord, 200.0f);  // two traps a lap, two laps
    EXPECT_EQ(Player()->checkpoint, 0);
    EXPECT_EQ(Player()->rank, 3);
    EXPECT_TRUE(view.Showed("+ 50 mph"));
    EXPECT_EQ(RankManager::instance->RacerAt(0)->speedRecord, 360.0f);
}

// The clock texts are written when read, so they must read as the clocks stand at any moment:
// while the clocks run, after a lap resets one, and after a clock is set by hand.
TEST_F(RaceTest, TheClockTextsAlwaysShowTheirClocks) {
    opponentSpeeds = {20};
    MakeRace([](RaceManager& r) {
        r.totalRacers = 2;
        r.totalLaps = 3;
    });
    Statistics* player = Player();
    auto shows = [&](const char* when) {
        EXPECT_EQ(player->currentLapTime(), RaceManager::FormatTime(player->lapTimeCounter)) << when;
        EXPECT_EQ(player->totalRaceTime(), RaceManager::FormatTime(player->totalTimeCounter)) << when;
    };
    shows("on the grid");
    EXPECT_EQ(player->currentLapTime(), "00:00:00");
    ASSERT_TRUE(RunUntil([&] { return race->raceStarted; }, 10));
    for (int k = 0; k < 7; ++k) {
        Frames(k);  // read after 0..6 frames: a text must never lag behind its clock
        shows("racing");
    }
    ASSERT_TRUE(RunUntil([&] { return player->lap == 2; }, 60));
    shows("after a lap");
    EXPECT_NE(player->currentLapTime(), player->totalRaceTime());
    const float byHand[] = {75.456f, -0.0f, 0.0f, 3600.0f, std::nanf("")};
    for (float clock : byHand) {
        player->lapTimeCounter = clock;
        player->totalTimeCounter = clock;
        shows("set by hand");
    }
    player->lapTimeCounter = 75.456f;
    EXPECT_EQ(player->currentLapTime(), "01:15:45");
}
