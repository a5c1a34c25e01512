/*
 * Tests the two ways of launching a race and the bike selection both depend on. LevelSetup takes a
 * given stage and writes its settings to PlayerPrefs, while QuickRace draws a stage, writes fixed
 * settings and returns the scene name. Results are read back from PlayerPrefs, from StageManager's
 * static fields and from the scripted analytics events, so a test needs no race scene.
 */
#include "CareerFixture.h"
#include "career/StageManager.h"
#include "platform/runtime/Random.h"
#include "platform/storage/PlayerPrefs.h"

#include <map>

namespace {

using StageLaunch = CareerFixture;

TEST_F(StageLaunch, LevelSetupWritesTheSixKeysAndSendsSelectionThenPlay) {
    MakeCareer(3);
    // Starts out true so that the check below proves LevelSetup clears it.
    StageManager::isQuickRace = true;
    Stage(1).difficulty = StageInfo::Difficulties::Meduim;
    Stage(1).mode = StageInfo::Modes::Elimination;
    Stage(1).laps = 4;
    Stage(1).opponents = 6;
    Stage(1).stageName = "Canyon Back";
    ASSERT_TRUE(StageManager::LevelSetup(Stage(1)));
    EXPECT_FALSE(StageManager::isQuickRace);
    EXPECT_EQ(StageManager::currentStage, &Stage(1));
    EXPECT_EQ(PlayerPrefs::GetString("PlayerVehicle"), "Key_a");
    EXPECT_EQ(PlayerPrefs::GetString("RaceType"), "Elimination");
    // The enum member's own spelling is what gets stored, so renaming the member would change the
    // saved value.
    EXPECT_EQ(PlayerPrefs::GetString("AiDifficulty"), "Meduim");
    EXPECT_EQ(PlayerPrefs::GetInt("Opponents"), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("TrackName"), "Canyon Back");
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].name, "Selection");
    // Analytics receives the bike's itemName, while PlayerVehicle holds its key. In the same way
    // the Play event carries the stage id, s1, and TrackName the display name.
    EXPECT_EQ(analytics->events[0].parameters, (AnalyticsParameters{{"action", "Bike a"}}));
    EXPECT_EQ(analytics->events[1].name, "Play");
    EXPECT_EQ(analytics->events[1].parameters, (AnalyticsParameters{{"action", "s1"}}));
}

TEST_F(StageLaunch, QuickRaceFixedSettingsAndNeverTheLastStage) {
    MakeCareer(3);
    // The fixed seed makes the 3000 draws repeatable. With the last stage left out, each remaining
    // scene is expected 1500 times, with a standard deviation of sqrt(3000 / 4), about 27.
    Random::InitState(1234);
    std::map<std::string, int> draws;
    const int races = 3000;
    for (int i = 0; i < races; ++i) draws[StageManager::QuickRace()]++;
    EXPECT_EQ(draws.count("Scene2"), 0u);
    EXPECT_NEAR(draws["Scene0"], races / 2, 150);  // ~5 sigma
    EXPECT_NEAR(draws["Scene1"], races / 2, 150);
    EXPECT_TRUE(StageManager::isQuickRace);
    EXPECT_EQ(PlayerPrefs::GetString("RaceType"), "Circuit");
    EXPECT_EQ(PlayerPrefs::GetString("AiDifficulty"), "Meduim");
    EXPECT_EQ(PlayerPrefs::GetInt("Opponents"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("TrackName"), "Quick Race");
    EXPECT_EQ(analytics->events.back().parameters, (AnalyticsParameters{{"action", "Quick Race"}}));
}

TEST_F(StageLaunch, QuickRaceWithOneOrTwoStagesUsesTheFirst) {
    // Leaving out the last of two stages leaves s0 alone. With a single stage the same rule would
    // leave nothing, so that stage is used anyway. Twenty draws make a stray pick of s1 very
    // likely to show.
    for (int count : {1, 2}) {
        MakeCareer(count);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(StageManager::QuickRace(), "Scene0");
    }
    GuiManager::setStages({});
    // An empty name is the failure result, so a caller has to test for it before loading a scene.
    EXPECT_EQ(StageManager::QuickRace(), "");
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "no stage"));
}

TEST_F(StageLaunch, SelectionIsExclusiveAndStartsOnTheDesignersBike) {
    MakeCareer(1);
    EXPECT_EQ(GuiManager::GetSelectedItem()->id, "a");
    GuiManager::GetItemById("b")->SelectItem();
    EXPECT_FALSE(GuiManager::GetItemById("a")->selected());
    EXPECT_TRUE(GuiManager::GetItemById("b")->selected());
    EXPECT_FALSE(GuiManager::GetItemById("c")->selected());
}

TEST_F(StageLaunch, LaunchWithoutSelectionPicksTheFirstOwnedBike) {
    MakeCareer(2);
    GuiManager::GetItemById("a")->setSelected(false);  // an interrupted or corrupted selection
    // Deselecting "a" is not enough, as it would be found again as the first owned bike. Locking
    // it too makes "b" the first.
    GuiManager::GetItemById("a")->setUnlocked(false);
    ASSERT_TRUE(StageManager::LevelSetup(Stage(0)));
    EXPECT_EQ(PlayerPrefs::GetString("PlayerVehicle"), "Key_b");
    // The fallback is stored as the new selection, not just used for this launch.
    EXPECT_EQ(GuiManager::GetSelectedItem()->id, "b");
    GuiManager::GetItemById("b")->setSelected(false);
    GuiManager::GetItemById("b")->setUnlocked(false);
    // Cleared because the launch above left s0 here. All three bikes are locked now, so the next
    // launch must fail, and it must do so without setting the current stage.
    StageManager::currentStage = nullptr;
    EXPECT_FALSE(StageManager::LevelSetup(Stage(1)));
    EXPECT_EQ(StageManager::currentStage, nullptr);
}

}  // namespace
