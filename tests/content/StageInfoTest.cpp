/*
 * Tests how a stage is read from its asset, how its progress is saved and how stages are linked.
 * Load parses one asset under a file name that error messages quote. Unlock targets are read as
 * ids, and ResolveUnlocks turns them into pointers once the whole list is loaded, because a stage
 * may name one that comes after it.
 */
#include "content/StageInfo.h"

#include "platform/storage/AssetError.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

using platform::testing::Sandbox;
using json = nlohmann::json;

namespace {
std::unique_ptr<StageInfo> Load(const json& asset, const std::string& file = "Stages/test.json") {
    AssetContext context(file);
    return StageInfo::FromJson(asset, context);
}
}  // namespace

TEST(StageInfo, ConstructionDefaults) {
    StageInfo stage;
    EXPECT_EQ(stage.laps, 2);
    EXPECT_EQ(stage.opponents, 9);
    EXPECT_EQ(stage.difficulty, StageInfo::Difficulties::Easy);
    EXPECT_EQ(stage.mode, StageInfo::Modes::Circuit);
    // An assertion rather than an expectation, so that a shorter list stops the test before index
    // 4 is read.
    ASSERT_EQ(stage.modeDescriptions.size(), 5u);
    EXPECT_EQ(stage.modeDescriptions[4], "Every 30 seconds, a driver will be disqualified");
    // With no targets, GuiManager::StarsFromTargets gives three stars for any position.
    EXPECT_TRUE(stage.targets.empty());
}

TEST(StageInfo, EnumsAreReadAndWrittenByMemberName) {
    auto stage = Load({{"id", "s1"}, {"sceneName", "Harbour"}, {"mode", "SpeedTrap"}, {"difficulty", "Meduim"},
                       {"checkPointTimes", {30, 25.5}}, {"flag", "UIReferences/Flags/Spain"}});
    EXPECT_EQ(stage->mode, StageInfo::Modes::SpeedTrap);
    EXPECT_EQ(StageInfo::ModeName(stage->mode), "SpeedTrap");
    EXPECT_EQ(StageInfo::DifficultyName(stage->difficulty), "Meduim");
    // The whole number 30 is accepted beside 25.5, and both are exact as floats, so comparing for
    // equality holds.
    EXPECT_EQ(stage->checkPointTimes, (std::vector<float>{30.0f, 25.5f}));
    EXPECT_EQ(stage->flag, "UIReferences/Flags/Spain");
    EXPECT_EQ(stage->laps, 2);
    try {
        Load({{"id", "s1"}, {"sceneName", "Harbour"}, {"mode", "Drift"}});
        // Reached only if Load does not throw.
        FAIL() << "accepted";
    } catch (const AssetError& error) {
        // The error carries the field name separately from the message, and the message quotes the
        // refused value.
        EXPECT_EQ(error.field(), "mode");
        EXPECT_NE(std::string(error.what()).find("\"Drift\""), std::string::npos) << error.what();
    }
}

TEST(StageInfo, PersistedStateDefaultsToTheAsset) {
    Sandbox sandbox;
    auto open = Load({{"id", "s1"}, {"sceneName", "A"}, {"unlockedAtStart", true}});
    auto closed = Load({{"id", "s2"}, {"sceneName", "B"}});
    // Nothing is saved yet, so unlockedAtStart decides. Once setUnlocked has stored a value, that
    // value wins over the asset's false.
    EXPECT_TRUE(open->unlocked());
    EXPECT_FALSE(closed->unlocked());
    EXPECT_EQ(closed->starAmount(), 0);
    closed->setUnlocked(true);
    closed->setStarAmount(2);
    EXPECT_TRUE(closed->unlocked());
    EXPECT_EQ(closed->starAmount(), 2);
}

TEST(StageInfo, UnlocksResolveByIdAndUnknownIdsAreReported) {
    Sandbox sandbox;
    std::vector<std::unique_ptr<StageInfo>> stages;
    stages.push_back(Load({{"id", "s1"}, {"sceneName", "A"}, {"unlockStages", {"s3", "nope", "s2"}}}, "01_a.json"));
    stages.push_back(Load({{"id", "s2"}, {"sceneName", "B"}}, "02_b.json"));
    stages.push_back(Load({{"id", "s3"}, {"sceneName", "C"}}, "03_c.json"));
    StageInfo::ResolveUnlocks(stages);
    // The pointers keep the asset's order, s3 before s2, and the unknown id between them is left
    // out instead of leaving a null entry.
    EXPECT_EQ(stages[0]->unlockStages, (std::vector<StageInfo*>{stages[2].get(), stages[1].get()}));
    // The AssetContext ended when Load returned, yet the message still names the file, so a stage
    // has to remember where it came from.
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "01_a.json: field \"unlockStages\": unknown stage id \"nope\""));
}
