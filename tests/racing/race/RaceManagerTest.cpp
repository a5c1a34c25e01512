/*
 * Apart from a plain text check of FormatTime, these tests run whole races in simulated frames and
 * judge them by the manager's state, the texts and sounds the fixture recorded, and the OnEndGame
 * event. Speeds, gates and PlayerPrefs keys are set before MakeRace, whose lambda adjusts the
 * manager; Frames or RunUntil then moves the clock on. The last test repeats one check over a
 * table of key values.
 */
#include "core/GuiManager.h"
#include "career/StageManager.h"
#include "platform/runtime/Random.h"
#include "platform/storage/PlayerPrefs.h"
#include "racing/race/PolePosition.h"
#include "RaceFixture.h"

#include <set>

using namespace Tarvik;
using race_test::RaceTest;

namespace {

// Keeps every OnEndGame call as a (position, stars) pair. The handler captures this, so a spy must
// not be copied or moved while subscribed, and the test hands token back to Unsubscribe before the
// spy goes out of scope.
struct EndSpy {
    std::vector<std::pair<int, int>> results;
    EventToken token;
    EndSpy() { token = GuiManager::OnEndGame.Subscribe([this](int pos, int stars) { results.push_back({pos, stars}); }); }
};

}  // namespace

// Hundredths are cut, not rounded: 59.999 stays at 59:99 instead of turning into a full minute.
// Minutes do not roll over into hours, so 6000.5 s gives 100 minutes. Negative and NaN times read
// as zero.
TEST(FormatTime, MinutesSecondsHundredths) {
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "00:00:00"},  {59.999f, "00:59:99"}, {75.456f, "01:15:45"},
        {3600.0f, "60:00:00"}, {-2.5f, "00:00:00"},  {std::nanf(""), "00:00:00"},
        {6000.5f, "100:00:50"}, {1.0e9f, "1666666:40:00"},
    };
    // Longer than any result, so characters left over from the old text would show up in the
    // comparison.
    std::string reused = "a longer text that was there before";
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(RaceManager::FormatTime(seconds), text) << seconds;
        RaceManager::FormatTime(seconds, reused);
        EXPECT_EQ(reused, text) << seconds;
    }
}

TEST_F(RaceTest, CountdownShowsThreeTwoOneGoOneSecondApartAfterTheDelay) {
    MakeRace();
    Frames(1);
    EXPECT_EQ(race->_raceState, RaceState::Racing);  // the bikes show while the numbers count
    ASSERT_TRUE(RunUntil([&] { return race->raceStarted; }, 10));
    ASSERT_GE(view.countdown.size(), 4u);
    const std::vector<std::string> texts = {"3", "2", "1", "GO!"};
    for (size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(view.countdown[k].text, texts[k]);
        // The four texts are due at 4, 5, 6 and 7 seconds; the tolerance leaves room for the frame
        // step.
        EXPECT_NEAR(view.countdown[k].time, 3.0f + 1.0f + static_cast<float>(k), 0.1f) << texts[k];
    }
    EXPECT_EQ(audio.countdowns, 3);
    EXPECT_EQ(audio.starts, 1);
    Frames(35);
    EXPECT_EQ(view.countdown.back().text, "");  // "GO!" clears a second later
}

TEST_F(RaceTest, PauseIsIgnoredOnTheGridAndAfterTheFinishButWorksDuringTheCountdown) {
    MakeRace([](RaceManager& r) { r.showStartingGrid = true; });
    Frames(2);
    race->PauseRace();
    EXPECT_EQ(race->_raceState, RaceState::StartingGrid);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // No frame runs between this and the pause below, so starting the coroutine must itself take
    // the race off the grid; otherwise the pause would be ignored as it was above.
    race->StartCoroutine(race->Countdown(race->countdownDelay));
    int pauses = 0;
    auto token = RaceManager::OnPause.Subscribe([&] { ++pauses; });
    race->PauseRace();
    EXPECT_EQ(race->_raceState, RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(audio.mutes, 1);
    // With a time scale of 0 the countdown's waits do not run down, however many frames pass.
    Frames(200);
    EXPECT_FALSE(race->raceStarted);  // the countdown holds while paused
    race->PauseRace();
    EXPECT_EQ(race->_raceState, RaceState::Racing);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(audio.restores, 1);

    race->raceCompleted = true;
    race->PauseRace();
    EXPECT_EQ(race->_raceState, RaceState::Racing);
    RaceManager::OnPause.Unsubscribe(token);
}

// The time scale is global and outlives the race object, so a race destroyed while paused has to
// put it back or whatever runs next would stand still.
TEST_F(RaceTest, LeavingAPausedRaceUnfreezesTime) {
    MakeRace();
    race->PauseRace();
    ASSERT_EQ(Time::timeScale(), 0.0f);
    Object::Destroy(race->gameObject());
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(RaceManager::instance, nullptr);
}

TEST_F(RaceTest, CircuitRaceRunsUntilEveryRacerFinishesAndHandsOverThePlayersPosition) {
    StageManager::isQuickRace = true;
    EndSpy ends;
    opponentSpeeds = {34, 26, 22};
    MakeRace([](RaceManager& r) {
        r.totalRacers = 4;
        r.totalLaps = 3;
    });
    ASSERT_TRUE(RunUntil([&] { return Count([](auto& s) { return s.finishedRace; }) == 4; }, 120));
    Statistics* player = Player();
    // The lap counter moves on at the finish line as well, so it ends one above totalLaps.
    EXPECT_EQ(player->lap, 4);
    EXPECT_EQ(player->rank, 2);  // one rival is faster
    EXPECT_TRUE(view.Showed("Final Lap!"));
    ASSERT_EQ(ends.results.size(), 1u);
    EXPECT_EQ(ends.results[0], (std::pair{2, 2}));
    EXPECT_TRUE(race->raceCompleted);
    Frames(100);
    EXPECT_EQ(race->_raceState, RaceState::Complete);
    GuiManager::OnEndGame.Unsubscribe(ends.token);
}

TEST_F(RaceTest, EliminationKnocksOutTheLastEveryThirtySecondsUntilThePlayerWins) {
    StageManager::isQuickRace = true;
    EndSpy ends;
    playerSpeed = 40;
    // The slowest goes first: 20, 25 and 30 should drop out at 30, 60 and 90 seconds. The high lap
    // count keeps the race from ending on laps before that.
    opponentSpeeds = {30, 25, 20};
    MakeRace([](RaceManager& r) {
        r._raceType = RaceType::Elimination;
        r.totalRacers = 4;
        r.totalLaps = 100;
    });
    ASSERT_TRUE(RunUntil([&] { return race->raceStarted; }, 10));
    float start = Time::time();
    std::vector<float> outAt;
    ASSERT_TRUE(RunUntil(
        [&] {
            int out = Count([](auto& s) { return s.knockedOut; });
            // The condition doubles as a probe, noting the time whenever the count has grown. Two
            // racers out at once would give two nearly equal times, which the 30 second spacing
            // check rejects.
            if (out > static_cast<int>(outAt.size())) outAt.push_back(Time::time() - start);
            return Player()->finishedRace;
        },
        120));
    ASSERT_EQ(outAt.size(), 3u);
    for (size_t k = 0; k < outAt.size(); ++k) EXPECT_NEAR(outAt[k], 30.0f * static_cast<float>(k + 1), 0.1f);
    EXPECT_TRUE(view.Showed("Bike eliminated.") || view.info.size() >= 3);
    ASSERT_EQ(ends.results.size(), 1u);
    EXPECT_EQ(ends.results[0].first, 1);
    GuiManager::OnEndGame.Unsubscribe(ends.token);
}

TEST_F(RaceTest, EliminationOfThePlayerShowsTheFailPanelAndHandsOverNothing) {
    StageManager::isQuickRace = true;
    EndSpy ends;
    // Slower than all rivals, so the first elimination, after 30 seconds, hits the player.
    playerSpeed = 10;
    opponentSpeeds = {30, 25, 20};
    MakeRace([](RaceManager& r) {
        r._raceType = RaceType::Elimination;
        r.totalRacers = 4;
    });
    ASSERT_TRUE(RunUntil([&] { return Player()->knockedOut; }, 60));
    EXPECT_EQ(race->_raceState, RaceState::KnockedOut);
    EXPECT_EQ(view.failTitle, "ELIMINATED");
    EXPECT_EQ(view.failReason, "You were eliminated from the race.");
    EXPECT_TRUE(view.Showed("You eliminated."));
    EXPECT_EQ(Count([](auto& s) { return s.knockedOut; }), 1);
    EXPECT_TRUE(ends.results.empty());
    GuiManager::OnEndGame.Unsubscribe(ends.token);
}

TEST_F(RaceTest, LapKnockoutHasOneLapFewerThanRacersAndKnocksOutOnePerLap) {
    StageManager::isQuickRace = true;
    EndSpy ends;
    playerSpeed = 40;
    opponentSpeeds = {30, 25, 20};
    MakeRace([](RaceManager& r) {
        r._raceType = RaceType::LapKnockout;
        r.totalRacers = 4;
    });
    Frames(1);
    EXPECT_EQ(race->totalLaps, 3);
    std::vector<int> outAfterLap;
    ASSERT_TRUE(RunUntil(
        [&] {
            int out = Count([](auto& s) { return s.knockedOut; });
            // Laps count from 1, so lap - 1 is what the player has completed: a knockout during
            // lap 2 records 1. The last entry is 3 because the counter already stands at 4 at the
            // finish.
            if (out > static_cast<int>(outAfterLap.size())) outAfterLap.push_back(Player()->lap - 1);
            return Player()->finishedRace;
        },
        200));
    EXPECT_EQ(outAfterLap, (std::vector<int>{1, 2, 3}));
    ASSERT_FALSE(view.info.empty());
    EXPECT_TRUE(view.info.back().text.ends_with(" knocked out.")) << view.info.back().text;
    ASSERT_EQ(ends.results.size(), 1u);
    EXPECT_EQ(ends.results[0].first, 1);
    GuiManager::OnEndGame.Unsubscribe(ends.token);
}

TEST_F(RaceTest, CheckpointsRaceTimesRacersOutAndGatesAddTime) {
    playerSpeed = 30;
    opponentSpeeds = {30};
    BuildTrack();
    AddGate(0.25f, CheckpointType::TimeCheckpoint, 10);
    MakeRace([](RaceManager& r) {
        r._raceType = RaceType::Checkpoints;
        r.totalRacers = 2;
        r.totalLaps = 5;
    });
    ASSERT_TRUE(RunUntil([&] { return race->raceStarted; }, 10));
    // From slot 2, 16 m behind the line, the gate a quarter lap on is 173 m (5.8 s) away: the
    // clock then reads 10 - 5.8 + 10.
    ASSERT_TRUE(RunUntil([&] { return Player()->checkpoint == 1; }, 10));
    EXPECT_NEAR(Player()->lapTimeCounter, 10.0f - (157.08f + 16.0f) / 30.0f + 10.0f, 0.1f);
    EXPECT_EQ(audio.checkpoints, 1);
    EXPECT_TRUE(view.Showed("+ 00:10:00"));
    // A quarter lap is 157 m, so the gate comes round again only after 628 m, or 20.9 s at this
    // speed. The roughly 14.2 s on the clock cannot last that long.
    ASSERT_TRUE(RunUntil([&] { return Player()->knockedOut; }, 60));
    EXPECT_EQ(Count([](auto& s) { return s.knockedOut; }), 2);
    EXPECT_EQ(view.failTitle, "TIMED OUT");
    EXPECT_EQ(view.failReason, "You ran out of time.");
    EXPECT_EQ(race->_raceState, RaceState::KnockedOut);
}

struct ConfigCase {
    const char* type;
    // Opponents and laps are the keys written; racers and totalLaps are what must come out. Racers
    // are the opponents plus the player, at most 8 here and at least 2 in a knockout. Laps stay
    // within 1 to 1000, but LapKnockout ignores the key and takes racers - 1, so 8 racers ride 7.
    int opponents, laps, racers, totalLaps;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ConfigCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const ConfigCase& c, std::ostream* out) {
    *out << c.type << " with " << c.opponents << " opponents, " << c.laps << " laps";
}

class RaceConfiguration : public RaceTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(RaceConfiguration, KeysAreReadAndLimited) {
    const ConfigCase& c = GetParam();
    PlayerPrefs::SetString("RaceType", c.type);
    PlayerPrefs::SetString("AiDifficulty", "Meduim");
    PlayerPrefs::SetInt("Opponents", c.opponents);
    PlayerPrefs::SetInt("Laps", c.laps);
    GameObject::Create("Loader")->AddComponent<DataLoader>();
    MakeRace([](RaceManager& r) { r.loadRacePreferences = true; });
    Frames(1);
    EXPECT_EQ(race->_raceType, *ParseRaceType(c.type));
    EXPECT_EQ(race->totalRacers, c.racers);
    EXPECT_EQ(static_cast<int>(Racers().size()), c.racers);
    EXPECT_EQ(race->totalLaps, c.totalLaps);
    EXPECT_EQ(race->aiDifficulty, AiDifficulty::Meduim);
}

// The quick race; 0 and 5000 laps; knockouts of 8 and of 1 configured racer; more racers than
// start positions.
INSTANTIATE_TEST_SUITE_P(Keys, RaceConfiguration,
                         ::testing::Values(ConfigCase{"Circuit", 7, 1, 8, 1}, ConfigCase{"Circuit", 3, 0, 4, 1},
                                           ConfigCase{"Circuit", 3, 5000, 4, 1000},
                                           ConfigCase{"LapKnockout", 7, 3, 8, 7},
                                           ConfigCase{"LapKnockout", 0, 3, 2, 1},
                                           ConfigCase{"Circuit", 20, 2, 8, 2}),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, so two rows must not share type, opponents and laps.
                             const ConfigCase& c = info.param;
                             return std::string(c.type) + "_" + std::to_string(c.opponents) + "Opponents_" +
                                    std::to_string(c.laps) + "Laps";
                         });
