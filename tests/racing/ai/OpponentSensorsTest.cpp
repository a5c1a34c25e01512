/*
 * Places racers and walls around a rider and checks what its sensors report and how it reacts, by
 * steering away or by starting and ending an overtake. Most tests put an obstacle down, step once
 * so the physics knows of it, then call Sensors() directly instead of waiting for the rider's own
 * timer. Results are read from the rider's public state, and some tests zero its forward reach so
 * that a running overtake is not started again.
 */
#include "AiFixture.h"

#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"

namespace ai_test {

// Each sensor sees a racer on its own side; the side rays push the steering away from it.
TEST_F(AiTest, EachSensorSeesARacerOnItsSide) {
    MakeOpponent();
    ai->stuckTimer = 3;  // held up long enough to back up: every forward ray looks
    struct Case { const char* sensor; Vector3 at; bool front, left, right; float avoidance; };
    // Comes to 0.05. The sign gives the direction: negative steers left, away from a racer on the
    // right.
    const float push = 0.5f * 0.1f;
    const Case cases[] = {
        {"front centre", {0, 0, 12}, true, false, false, 0},
        {"front right", {1.5f, 0, 12}, true, false, false, 0},
        {"front left", {-1.5f, 0, 12}, true, false, false, 0},
        {"angled right", {3.5f, 0, 6}, false, false, true, -push},
        {"angled left", {-3.5f, 0, 6}, false, true, false, push},
        {"side right", {2, 0, 0}, false, false, true, -push},
        {"side left", {-2, 0, 0}, false, true, false, push},
    };
    for (const Case& c : cases) {
        GameObject* other = OtherRacer(c.at);
        Steps(1);
        ai->Sensors();
        EXPECT_EQ(ai->somethingFront, c.front) << c.sensor;
        EXPECT_EQ(ai->somethingLeft, c.left) << c.sensor;
        EXPECT_EQ(ai->somethingRight, c.right) << c.sensor;
        EXPECT_FLOAT_EQ(ai->avoidanceSteer, c.avoidance) << c.sensor;
        Object::Destroy(other);
        // Lets the destroyed racer leave the world before the next one is placed; otherwise its
        // hits would spill into the next case.
        Steps(1);
    }
}

// Off the centre line, something in front only matters to a rider near backing up.
TEST_F(AiTest, LateralForwardRaysLookOnlyNearBackingUp) {
    MakeOpponent();
    struct Case { float stuckFor, x; bool front; };
    // The cases bracket the moment the lateral rays wake: still blind at 2.5 s stuck, looking at
    // 2.8 s. The last one shows that the centre ray needs no such wait.
    for (Case c : {Case{0, 1.5f, false}, Case{2.5f, -1.5f, false}, Case{2.8f, 1.5f, true}, Case{2.8f, -1.5f, true},
                   Case{0, 0, true}}) {
        GameObject* other = OtherRacer({c.x, 0, 12});
        Steps(1);
        // Set after the step, because stepping runs the rider's own updates, which also work on
        // this clock.
        ai->stuckTimer = c.stuckFor;
        ai->Sensors();
        EXPECT_EQ(ai->somethingFront, c.front) << c.stuckFor << " s, x " << c.x;
        Object::Destroy(other);
        Steps(1);
    }
}

TEST_F(AiTest, SensorsRunEveryTenthOfASecondAfterOneSecond) {
    MakeOpponent();
    OtherRacer({2, 0, 0});
    // No direct Sensors() call here: the rider's own timer must do the sweep, which has not
    // happened by 0.9 s but has by 1.1 s.
    Seconds(0.9f);
    EXPECT_FALSE(ai->somethingRight);
    Seconds(0.2f);
    EXPECT_TRUE(ai->somethingRight);
}

TEST_F(AiTest, WallsAndGhostRacersAreObstaclesButNotRacers) {
    MakeOpponent();
    GameObject* ghost = OtherRacer({2, 0, 0}, "Respawned");
    // On this layer the rays still meet the racer, but it no longer counts as one to steer away
    // from or to pass.
    ghost->layer = LayerMask::kIgnoreCollision;
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->setPosition({0, 1, 10});
    wall->AddComponent<BoxCollider>()->setSize({20, 2, 1});
    Steps(1);
    ai->Sensors();
    EXPECT_TRUE(ai->somethingFront);
    EXPECT_TRUE(ai->somethingRight);
    EXPECT_EQ(ai->avoidanceSteer, 0);
    EXPECT_FALSE(ai->overtakeNow);
}

TEST_F(AiTest, SideAvoidanceSteersAwayFromTheRacerBeside) {
    MakeOpponent();
    ai->maxWanderDistance = 0;
    OtherRacer({2, 0, 0});
    Steps(1);
    ai->Sensors();
    ai->FixedUpdate();
    // The sweep leaves -0.05 in avoidanceSteer, and twice that is the 0.1 taken off newSteer.
    EXPECT_NEAR(bike->steerInput(), ai->newSteer - 0.1f, 1e-5f);  // avoidance counts twice
    EXPECT_LT(bike->steerInput(), 0);
}

TEST_F(AiTest, OvertakeMovesToTheSideAwayFromTheRacerAhead) {
    MakeOpponent();
    ai->maxWanderDistance = 0;
    // Near enough to the middle for the centre ray to hit, yet off it enough to settle which side
    // to pass on.
    GameObject* ahead = OtherRacer({0.15f, 0, 12});  // slightly right
    Steps(1);
    ai->Sensors();
    ASSERT_TRUE(ai->overtakeNow);
    EXPECT_EQ(ai->aiState, Tarvik::AiState::Overtaking);
    EXPECT_EQ(ai->overtakeTarget, ahead->transform());
    Steps(2);
    EXPECT_FLOAT_EQ(ai->avoidOffset, -ai->overtakeStrength);
    EXPECT_LT(bike->steerInput(), 0);  // left, away from it
}

TEST_F(AiTest, NoOvertakeStartsWithARacerBeside) {
    MakeOpponent();
    OtherRacer({0, 0, 12});
    OtherRacer({-2, 0, 0}, "Beside");
    Steps(1);
    ai->Sensors();
    // Shows that the racer ahead was seen, so it is the one beside that holds the overtake back.
    EXPECT_TRUE(ai->somethingFront);
    EXPECT_FALSE(ai->overtakeNow);
}

TEST_F(AiTest, AnOvertakeThatDoesNotSucceedEndsAfterFiveSeconds) {
    MakeOpponent();
    OtherRacer({0.15f, 0, 12});
    Steps(1);
    ai->Sensors();
    ASSERT_TRUE(ai->overtakeNow);
    ai->forwardDistance = 0;  // no sensor restarts it
    // The racer stays 12 m ahead and is never passed, so only the clock can end this: 4.9 s is
    // just short of the limit, 5.1 s just over.
    Seconds(4.9f);
    EXPECT_TRUE(ai->overtakeNow);
    Seconds(0.2f);
    EXPECT_FALSE(ai->overtakeNow);
    EXPECT_EQ(ai->aiState, Tarvik::AiState::FollowingPath);
    // Back at zero, so the next overtake gets its full five seconds.
    EXPECT_EQ(ai->overtakeCounter, 0);
}

TEST_F(AiTest, OvertakeEndsOnceTheRacerIsPassedOrLost) {
    MakeOpponent();
    struct Case { const char* what; Vector3 movedTo; bool over; };
    // With the rider standing near the origin, the cases bracket both limits: 4 m behind is not
    // yet passed but 6 m is, and 15 m ahead is still followed but 21 m is lost.
    for (Case c : {Case{"just behind", {1, 0, -4}, false}, Case{"passed", {1, 0, -6}, true},
                   Case{"far ahead", {0, 0, 21}, true}, Case{"still ahead", {1, 0, 15}, false}}) {
        GameObject* other = OtherRacer({0.15f, 0, 12});
        Steps(1);
        ai->Sensors();
        ASSERT_TRUE(ai->overtakeNow) << c.what;
        ai->forwardDistance = 0;
        other->transform()->setPosition(c.movedTo);
        Steps(2);
        EXPECT_EQ(ai->overtakeNow, !c.over) << c.what;
        Seconds(5.2f);  // let an unfinished one time out
        Object::Destroy(other);
        Steps(1);
        // Restores the reach zeroed above, or the next case's racer at 12 m would go unseen and
        // its ASSERT would fail.
        ai->forwardDistance = 18;
    }
}

TEST_F(AiTest, BumpingARacerInFrontStartsAnOvertake) {
    MakeOpponent();
    GameObject* ahead = OtherRacer({0, 0, 1.6f});
    // The collision is built by hand and passed straight to the handler, so neither a sweep nor a
    // real contact can have started the overtake.
    Collision bump;
    bump.gameObject = ahead;
    bump.collider = ahead->GetComponent<BoxCollider>();
    ai->OnCollisionEnter(bump);
    EXPECT_TRUE(ai->overtakeNow);
    EXPECT_EQ(ai->overtakeTarget, ahead->transform());

    MakeOpponent();  // a second bike, bumped from behind: nothing to pass
    GameObject* behind = OtherRacer({0, 0, -1.6f}, "Behind");
    bump.gameObject = behind;
    bump.collider = behind->GetComponent<BoxCollider>();
    ai->OnCollisionEnter(bump);
    EXPECT_FALSE(ai->overtakeNow);
}

}  // namespace ai_test

namespace ai_test {

TEST_F(AiTest, AnOvertakeEndsWhenTheRacerAheadLeavesTheRace) {
    MakeOpponent();
    GameObject* ahead = OtherRacer({0.15f, 0, 12});
    Steps(1);
    ai->Sensors();
    ASSERT_TRUE(ai->overtakeNow);
    ai->forwardDistance = 0;
    Object::Destroy(ahead);
    Steps(3);
    EXPECT_FALSE(ai->overtakeNow);
    // The pointer must be cleared along with the flag, since the transform it named went with the
    // destroyed racer.
    EXPECT_EQ(ai->overtakeTarget, nullptr);
}

}  // namespace ai_test
