#include "AiFixture.h"

#include "platform/runtime/Random.h"

namespace ai_test {

// Standing (not released) with a wall ahead: backs up after 3 s for 3 s at a time, and is
// respawned after 10 s.
TEST_F(AiTest, StuckInFrontOfAWallReversesThenIsRespawned) {
    MakeOpponent();
    StartedRace();
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->setPosition({0, 1, 6});
    wall->AddComponent<BoxCollider>()->setSize({20, 2, 1});
    Transform* node = GameObject::Create("Node 0")->transform();
    node->setPosition({0, 0, -30});
    Steps(1);
    stats->lastPassedNode = node;
    Seconds(2.7f);
    EXPECT_FALSE(ai->reverse);
    Seconds(0.4f);  // 3.1 s
    ASSERT_TRUE(ai->reverse);
    EXPECT_EQ(bike->motorInput, 0);
    EXPECT_EQ(bike->brakeInput, 1);
    Seconds(2.7f);  // 5.8 s
    EXPECT_TRUE(ai->reverse);
    EXPECT_GT(ai->reverseTimer, 2.5f);
    Seconds(0.4f);
    // Still stuck and still blocked: the next 3 s back-up has begun.
    EXPECT_LT(ai->reverseTimer, 0.5f);
    Seconds(3.6f);  // 9.8 s
    EXPECT_GT(bike->transform()->position().z, -10);
    Seconds(0.4f);
    EXPECT_NEAR(bike->transform()->position().z, -30, 1.5f);
    EXPECT_LT(ai->stuckTimer, 0.5f);
}

// A post only the lateral forward rays see, left or right: it backs up on time all the same.
TEST_F(AiTest, StuckBehindAnObstacleOffTheCentreLineReverses) {
    for (float x : {1.5f, -1.5f}) {
        MakeOpponent();
        StartedRace();
        GameObject* post = GameObject::Create("Post");
        post->transform()->setPosition({x, 1, 6});
        post->AddComponent<BoxCollider>()->setSize({0.4f, 2, 1});
        Seconds(2.9f);
        EXPECT_FALSE(ai->reverse) << x;
        Seconds(0.2f);
        EXPECT_TRUE(ai->reverse) << x;
        Object::Destroy(post);
        Object::Destroy(ai->gameObject());
        Steps(1);
    }
}

TEST_F(AiTest, NothingAheadMeansNoReversingAndNoStuckClockBeforeTheStart) {
    MakeOpponent();
    Tarvik::RaceManager* race = StartedRace();
    race->raceStarted = false;
    Seconds(4);
    EXPECT_EQ(ai->stuckTimer, 0);
    race->raceStarted = true;
    Seconds(4);
    EXPECT_GT(ai->stuckTimer, 3.5f);
    EXPECT_FALSE(ai->reverse);
}

// On the road, riding into a wall: it stalls, backs away and rides on.
TEST_F(AiTest, RidesIntoAWallBacksOffAndRecovers) {
    MakeOpponent(true);
    StartedRace();
    ai->maxWanderDistance = 0;
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->setPosition({0, 1, 15});
    wall->AddComponent<BoxCollider>()->setSize({6, 2, 1});
    bool reversed = false, ended = false;
    float closest = 1e9f;
    for (int step = 0; step < 750; ++step) {  // 15 s
        lookAhead->setPosition({0, 0, 40});  // beyond the wall
        Steps(1);
        if (ai->reverse) reversed = true, closest = std::min(closest, bike->transform()->position().z);
        if (reversed && !ai->reverse) ended = true;
    }
    ASSERT_TRUE(reversed);
    EXPECT_LT(closest, 13.0f);  // it rolled back from the wall
    EXPECT_TRUE(ended);
}

// Riding on at speed but never reaching a new route node (off the road along a barrier, or
// circling): the speed rule never fires, the progress rule respawns it after 10 s.
TEST_F(AiTest, MovingWithoutPassingANewNodeIsRespawnedAtTheLastNode) {
    MakeOpponent(true);
    StartedRace();
    ai->maxWanderDistance = 0;
    Transform* node = GameObject::Create("Node 3")->transform();
    node->setPosition({0, 0, -30});
    Steps(1);  // the record's start resets its route
    stats->lastPassedNode = node;
    stats->currentNodeNumber = 4;
    float farthest = 0;
    for (int step = 1; step < 490; ++step) {  // 9.8 s
        PlaceLookAhead(0);
        Steps(1);
        farthest = std::max(farthest, bike->transform()->position().z);
        if (step > 100) {
            ASSERT_EQ(ai->stuckTimer, 0) << "well above 3 mph";
        }
    }
    EXPECT_GT(farthest, 100);
    EXPECT_GT(ai->progressTimer, 9.5f);
    for (int step = 0; step < 20; ++step) PlaceLookAhead(0), Steps(1);  // 10.2 s
    EXPECT_NEAR(bike->transform()->position().z, -30, 5);
    EXPECT_LT(ai->progressTimer, 0.5f);
}

TEST_F(AiTest, ARiderPassingNodesOrNotYetRacingIsLeftAlone) {
    MakeOpponent(true);
    Tarvik::RaceManager* race = StartedRace();
    race->raceStarted = false;
    Seconds(12);  // the grid before the start
    EXPECT_EQ(ai->progressTimer, 0);
    race->raceStarted = true;
    Transform* node = GameObject::Create("Node 0")->transform();
    node->setPosition({0, 0, -30});
    stats->lastPassedNode = node;
    float previous = bike->transform()->position().z;
    for (int step = 0; step < 1250; ++step) {  // 25 s, a new node every 6 s
        if (step % 300 == 0) ++stats->currentNodeNumber;
        PlaceLookAhead(0);
        Steps(1);
        float z = bike->transform()->position().z;
        ASSERT_GE(z, previous - 0.5f) << "respawned at step " << step;
        previous = z;
    }
    // Finished racers are not the driver's to respawn either.
    stats->finishedRace = true;
    float clock = ai->progressTimer;
    Seconds(12);
    EXPECT_EQ(ai->progressTimer, clock);
}

TEST_F(AiTest, NitroZoneFiresNitroForFiveSeconds) {
    MakeOpponent();
    Steps(1);
    ai->nitroProbability = 1;
    GameObject* zone = GameObject::Create("NitroTrigger 1.1");
    zone->tag = "NitroTrigger";
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->setIsTrigger(true);
    ai->OnTriggerEnter(*trigger);
    EXPECT_TRUE(bike->usingNitro);
    Seconds(4.9f);
    EXPECT_TRUE(bike->usingNitro);
    Seconds(0.2f);
    EXPECT_FALSE(bike->usingNitro);
}

TEST_F(AiTest, NitroChanceIsPerZoneAndFollowsTheDifficulty) {
    MakeOpponent();
    Steps(1);
    GameObject* pieces[2];
    for (GameObject*& piece : pieces) {
        piece = GameObject::Create("NitroTrigger");
        piece->tag = "NitroTrigger";
        piece->AddComponent<BoxCollider>()->setIsTrigger(true);
    }
    auto rate = [&](float probability) {
        ai->nitroProbability = probability;
        int fired = 0;
        for (int zone = 0; zone < 400; ++zone) {
            // A zone laid as two overlapping pieces is still one chance.
            ai->OnTriggerEnter(*pieces[0]->GetComponent<BoxCollider>());
            ai->OnTriggerEnter(*pieces[1]->GetComponent<BoxCollider>());
            ai->OnTriggerExit(*pieces[0]->GetComponent<BoxCollider>());
            ai->OnTriggerExit(*pieces[1]->GetComponent<BoxCollider>());
            fired += bike->usingNitro ? 1 : 0;
            bike->usingNitro = false;
            Seconds(0.3f);
        }
        return fired / 400.0f;
    };
    ai->SetDifficulty(Tarvik::AiDifficulty::Easy);
    EXPECT_LE(rate(ai->nitroProbability), 0.25f + 0.05f);
    EXPECT_EQ(rate(0), 0);
    EXPECT_NEAR(rate(0.5f), 0.5f, 0.08f);
}

TEST_F(AiTest, NoNitroOnceKnockedOutOrDisabled) {
    MakeOpponent();
    Steps(1);
    ai->nitroProbability = 1;
    GameObject* zone = GameObject::Create("NitroTrigger");
    zone->tag = "NitroTrigger";
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->setIsTrigger(true);
    stats->knockedOut = true;
    ai->OnTriggerEnter(*trigger);
    ai->OnTriggerExit(*trigger);
    EXPECT_FALSE(bike->usingNitro);
    stats->knockedOut = false;
    ai->setEnabled(false);
    Seconds(0.5f);
    ai->OnTriggerEnter(*trigger);
    EXPECT_FALSE(bike->usingNitro);
}

TEST_F(AiTest, KnockedOutRacersRideAtTheBrakeSpeed) {
    MakeOpponent();
    stats->knockedOut = true;
    Steps(1);
    EXPECT_EQ(ai->topSpeed, ai->brakeSpeed);
}

TEST_F(AiTest, DisablingTheDriverReleasesTheControls) {
    MakeOpponent();
    Steps(5);
    ASSERT_GT(bike->motorInput, 0);
    ai->setEnabled(false);
    EXPECT_EQ(bike->motorInput, 0);
    EXPECT_EQ(bike->brakeInput, 0);
}

}  // namespace ai_test
