/*
 * Checks who controls a bike as a race goes on: the player's input, the computer or neither. The
 * fixture puts two empty components behind the RacerDrivers hooks, so the race adds and enables
 * these in place of real drivers. The tests then run a race and ask Driving which of the two is
 * present and enabled.
 */
#include "RaceFixture.h"
#include "career/StageManager.h"
#include "racing/race/RacerDrivers.h"

using namespace Tarvik;
using race_test::RaceTest;

namespace {

// Stand-ins for the player's input and the opponent driver.
struct InputSpy : Component {};
struct DriverSpy : Component {
    AiDifficulty difficulty = AiDifficulty::Custom;
};

class DriversTest : public RaceTest {
protected:
    // The hooks are static and have to be set before MakeRace wakes the race. In each pair the
    // first function finds a racer's driver and the second adds one.
    DriversTest() {
        RacerDrivers::player = {[](GameObject& r) -> Component* { return r.GetComponent<InputSpy>(); },
                                [](GameObject& r) -> Component* { return r.AddComponent<InputSpy>(); }};
        RacerDrivers::opponent = {[](GameObject& r) -> Component* { return r.GetComponent<DriverSpy>(); },
                                  [](GameObject& r) -> Component* { return r.AddComponent<DriverSpy>(); }};
        // The cast holds only for a component made by the opponent hooks above, so all three must
        // keep to DriverSpy.
        RacerDrivers::setDifficulty = [](Component& d, AiDifficulty level) { static_cast<DriverSpy&>(d).difficulty = level; };
    }
    // A missing driver and a disabled one both count as not driving.
    static bool Driving(GameObject* racer, bool byComputer) {
        Component* d = byComputer ? static_cast<Component*>(racer->GetComponent<DriverSpy>())
                                  : static_cast<Component*>(racer->GetComponent<InputSpy>());
        return d && d->enabled();
    }
};

}  // namespace

TEST_F(DriversTest, OpponentsRideAtTheRacesDifficultyAndAKnockedOutPlayerIsTakenOverByTheComputer) {
    opponentSpeeds = {28, 26, 24};
    MakeRace([](RaceManager& r) {
        r.totalRacers = 4;
        r.aiDifficulty = AiDifficulty::Hard;
    });
    GameObject* player = Player()->gameObject();
    EXPECT_TRUE(Driving(player, false));
    // No computer driver exists on the player yet, so the one found after the knockout was added
    // by it.
    EXPECT_EQ(player->GetComponent<DriverSpy>(), nullptr);
    for (Statistics* racer : Racers()) {
        if (racer->isPlayer()) continue;
        EXPECT_TRUE(Driving(racer->gameObject(), true));
        EXPECT_EQ(racer->GetComponent<DriverSpy>()->difficulty, AiDifficulty::Hard);
    }
    race->KnockoutRacer(Player());
    EXPECT_FALSE(Driving(player, false));
    EXPECT_TRUE(Driving(player, true));
    EXPECT_EQ(RankManager::instance->currentRacers, 3);
}

TEST_F(DriversTest, WithoutContinueAfterFinishTheFinishedPlayerLosesItsControls) {
    StageManager::isQuickRace = true;
    opponentSpeeds = {10};
    MakeRace([](RaceManager& r) {
        r.totalRacers = 2;
        r.totalLaps = 1;
        r.continueAfterFinish = false;
    });
    // One lap is about 628 m, or 21 s at the player's 30 m/s, so 60 s leaves room for the
    // countdown.
    ASSERT_TRUE(RunUntil([&] { return Player()->finishedRace; }, 60));
    EXPECT_FALSE(Driving(Player()->gameObject(), false));
    // Unlike after a knockout, the computer does not take over either.
    EXPECT_FALSE(Driving(Player()->gameObject(), true));
}

TEST_F(DriversTest, ATimeTrialStartsItsClockAtTheStartLineUnderComputerControlUntilThen) {
    MakeRace([](RaceManager& r) { r._raceType = RaceType::TimeTrial; });
    EXPECT_EQ(race->totalRacers, 1);
    EXPECT_EQ(race->_raceState, RaceState::Racing);
    EXPECT_TRUE(view.Showed("Auto Drive..."));
    EXPECT_TRUE(Driving(Player()->gameObject(), true));
    // CircleRider lets a bike with a TimeTrialConfig move before the start and passes its line
    // crossing on to that component. The 16 m take about 0.53 s at 30 m/s.
    ASSERT_TRUE(RunUntil([&] { return race->raceStarted; }, 5));
    EXPECT_EQ(view.countdown.front().text, "GO!");
    EXPECT_LT(Time::time(), 1.0f);  // slot 2 is 16 m from the line: no countdown first
    EXPECT_TRUE(Driving(Player()->gameObject(), false));
    EXPECT_FALSE(Driving(Player()->gameObject(), true));
    // Two timed laps of about 21 s each fit in the 60 s.
    ASSERT_TRUE(RunUntil([&] { return Player()->lap == 3; }, 60));
    EXPECT_FALSE(Player()->finishedRace);  // laps never end a time trial
    EXPECT_NEAR(Player()->bestLapCounter, race_test::Circle::Length() / 30.0f, 0.1f);
}
