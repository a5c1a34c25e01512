/*
 * Covers what a finished race leads to. The position becomes stars through the stage's targets,
 * EndGame hands them to the current stage, and the stage pays coins and px, unlocks its successors
 * and reports score and achievements. Listen records each position and star pair raised on
 * OnEndGame, which lets a test tell a delivered result from a dropped one. EndGame needs a stage
 * set by LevelSetup, while EndQuickRace works without one.
 */
#include "CareerFixture.h"
#include "career/ReOpenSeason.h"
#include "career/StageManager.h"
#include "career/StarsCounter.h"

#include <utility>
#include <vector>

namespace {

TEST(StarsFromTargets, ThresholdsBestFirst) {
    struct Case {
        std::vector<int> targets;
        int pos;
        int stars;
    };
    // The cases fit one rule: the first target not below the position decides, and 3 minus its
    // index is the star count. With {1, 3}, position 2 skips the 1 and stops at index 1, giving 3
    // - 1 = 2. With {2, 4, 6, 8}, position 7 stops at index 3 and gives 0. A position past the
    // last target gives 0, and an empty list gives 3 for any position.
    const Case cases[] = {
        {{1, 2, 3}, 1, 3}, {{1, 2, 3}, 2, 2}, {{1, 2, 3}, 3, 1}, {{1, 2, 3}, 4, 0},
        // where the mended rule differs from a walk for equality
        {{1, 3}, 2, 2}, {{1, 3}, 3, 2}, {{1, 3}, 4, 0}, {{1, 3}, 9, 0},
        {{}, 1, 3}, {{}, 12, 3}, {{2, 4, 6, 8}, 7, 0}, {{2, 4, 6, 8}, 1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuiManager::StarsFromTargets(c.pos, c.targets), c.stars) << "pos " << c.pos;
}

struct RaceResult : CareerFixture {
    std::vector<std::pair<int, int>> results;
    void Listen() {
        GuiManager::OnEndGame.Subscribe([this](int pos, int stars) { results.emplace_back(pos, stars); });
    }
};

TEST_F(RaceResult, EndGameLatchesOncePerRace) {
    MakeCareer(3);
    Listen();
    StageManager::LevelSetup(Stage(0));
    GuiManager::EndGame(2);
    // The first call latched isFinished, so this better position is dropped entirely: one result,
    // 2 stars and a single reward of 100 coins.
    GuiManager::EndGame(1);
    EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(Stage(0).starAmount(), 2);
    EXPECT_EQ(GuiManager::coins(), 100);
    EXPECT_TRUE(ReOpenSeason::reOpen);
    GuiManager::isFinished = false;  // the next race's race manager
    GuiManager::EndGame(1);
    EXPECT_EQ(results.back(), std::make_pair(1, 3));
}

TEST_F(RaceResult, EndGameWithoutStageFailsAndPaysNothing) {
    MakeCareer(2);
    Listen();
    // No LevelSetup came before, so there is no stage to score against or to pay from, and
    // listeners hear nothing.
    GuiManager::EndGame(1);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(GuiManager::coins(), 0);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "EndGame"));
}

TEST_F(RaceResult, QuickRaceEndsWithoutLatchOrStage) {
    MakeCareer(2);
    Listen();
    // Both flags start out set: a latched isFinished must not block either quick race, and reOpen
    // must be cleared.
    ReOpenSeason::reOpen = true;
    GuiManager::isFinished = true;
    GuiManager::EndQuickRace(5);
    GuiManager::EndQuickRace(1);
    EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{5, 0}, {1, 3}}));
    EXPECT_FALSE(ReOpenSeason::reOpen);
    EXPECT_EQ(StarsCounter::starsAmount(), 0);
}

TEST_F(RaceResult, CompleteLevelPaysOnEveryStarredFinishButStoresOnlyImprovements) {
    MakeCareer(3);
    Stage(0).CompleteLevel(0);
    EXPECT_EQ(GuiManager::coins(), 0);
    EXPECT_FALSE(Stage(1).unlocked());
    EXPECT_EQ(Stage(0).starAmount(), 0);
    Stage(0).CompleteLevel(2);
    // Locked again by hand so that the next finish shows whether unlocking is repeated. One star
    // after two improves nothing, yet it still pays and unlocks; only the stored count stays at 2.
    Stage(1).setUnlocked(false);
    Stage(0).CompleteLevel(1);
    EXPECT_EQ(GuiManager::coins(), 200);
    EXPECT_EQ(GuiManager::playerPx(), 20);  // below the 60 px of level 2
    EXPECT_TRUE(Stage(1).unlocked());
    EXPECT_EQ(Stage(0).starAmount(), 2);
}

TEST_F(RaceResult, AchievementsFromFirstAndLastStageOnly) {
    MakeCareer(2);
    SignIn();
    Stage(0).CompleteLevel(2);
    // Two stars on the first stage report just the score; firstwin comes with the third star.
    EXPECT_EQ(facility->calls, (std::vector<std::string>{"score stars 2"}));
    facility->calls.clear();
    Stage(0).CompleteLevel(3);
    EXPECT_EQ(facility->calls, (std::vector<std::string>{"score stars 3", "unlock firstwin"}));
    facility->calls.clear();
    Stage(1).CompleteLevel(3);
    // The score is the total over the stages, here 3 + 3 = 6. That is also the most two stages can
    // give, so allstars joins firstseason.
    EXPECT_EQ(facility->calls,
              (std::vector<std::string>{"score stars 6", "unlock firstseason", "unlock allstars"}));
    facility->calls.clear();
    Stage(1).CompleteLevel(3);  // no improvement: nothing reported
    EXPECT_TRUE(facility->calls.empty());
}

TEST_F(RaceResult, AllStarsIsCheckedOnlyFromTheLastStage) {
    MakeCareer(2);
    SignIn();
    // Finishing the last stage first leaves the total at 3 of 6, too few for allstars.
    Stage(1).CompleteLevel(3);
    facility->calls.clear();
    Stage(0).CompleteLevel(3);  // total now full, but not from the last stage
    EXPECT_EQ(facility->calls, (std::vector<std::string>{"score stars 6", "unlock firstwin"}));
    EXPECT_EQ(StarsCounter::totalStarsAmount(), 6);
}

TEST_F(RaceResult, LastStageWithoutUnlocksStillStoresAndRaises) {
    MakeCareer(2);
    Listen();
    // With two stages, s1 is the last and has nothing to unlock. An empty unlock list must not
    // keep the stars from being stored or the event from being raised.
    StageManager::LevelSetup(Stage(1));
    GuiManager::EndGame(1);
    EXPECT_EQ(Stage(1).starAmount(), 3);
    EXPECT_EQ(results.size(), 1u);
}

}  // namespace
