/*
 * Loads the real bike, stage and track assets and checks that they agree with each other and with
 * the code that uses them. The fixture points Resources at the assets folder and puts the old root
 * back afterwards. GuiManager supplies the bikes and stages, which are compared with the track
 * list, the vehicle prefabs and the scene names TrackBuilder forms. The log is searched after the
 * lists are fetched, so that errors from loading are already in it.
 */
#include "core/GuiManager.h"
#include "racing/track/TrackBuilder.h"
#include "racing/vehicle/templates/BikeTemplates.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

namespace {

struct ContentAssets : ::testing::Test {
    platform::testing::Sandbox sandbox;
    // Read before the constructor body changes the root, because member initialisers run first.
    std::string previousRoot = Resources::root();
    ContentAssets() { Resources::setRoot(REDLINE_ASSETS_DIR); }
    ~ContentAssets() override { Resources::setRoot(previousRoot); }

    // Maps a track name to its lap time. A missing file, broken JSON or an absent key throws and
    // so fails the test, rather than giving an empty map.
    static std::map<std::string, int> TrackLapSeconds() {
        std::ifstream in(std::string(REDLINE_ASSETS_DIR) + "/Tracks/TrackList.json");
        const nlohmann::json list = nlohmann::json::parse(in);
        std::map<std::string, int> laps;
        for (auto& track : list.at("tracks")) laps[track.at("name").get<std::string>()] = track.at("lapSeconds").get<int>();
        return laps;
    }
};

TEST_F(ContentAssets, BikesLoadWithOneStartBikeAndEveryUnlockMode) {
    auto& items = GuiManager::items();
    ASSERT_GE(items.size(), 6u);
    EXPECT_FALSE(sandbox.Logged(LogType::Error, "Items"));
    // Sets drop duplicates, so the size checks after the loop fail as soon as two bikes share an
    // id or a key.
    std::set<std::string> ids, keys;
    std::set<ItemInfo::unlockModes> modes;
    int startBikes = 0, storeOnly = 0;
    for (auto& item : items) {
        ids.insert(item->id);
        keys.insert(item->key);
        modes.insert(item->unlockBy.begin(), item->unlockBy.end());
        startBikes += item->selectedAtStart;
        // Counts a bike that has no unlock mode and is not given at the start; the boolean adds 0
        // or 1.
        storeOnly += item->unlockBy.empty() && !item->unlockedAtStart && !item->selectedAtStart;
        // A total is the base value plus the whole upgrade table, so the limit of 600 applies to a
        // fully upgraded bike.
        EXPECT_LE(item->GetTotalSpeed(), 600) << item->id;
        EXPECT_LE(item->GetTotalBrakes(), 600) << item->id;
        EXPECT_LE(item->GetTotalAccel(), 600) << item->id;
    }
    EXPECT_EQ(ids.size(), items.size());
    EXPECT_EQ(keys.size(), items.size());
    EXPECT_EQ(startBikes, 1);
    EXPECT_GE(storeOnly, 1);
    EXPECT_EQ(modes.size(), 4u);
}

TEST_F(ContentAssets, SeasonCrossReferencesHold) {
    auto& stages = GuiManager::stages();
    ASSERT_GE(stages.size(), 12u);
    EXPECT_FALSE(sandbox.Logged(LogType::Error, "Stages"));
    auto lapSeconds = TrackLapSeconds();
    EXPECT_EQ(lapSeconds.size(), 6u);
    std::set<StageInfo::Modes> modes;
    std::set<StageInfo::Difficulties> difficulties;
    std::set<const StageInfo*> reachable{stages.front().get()};
    int previousCoins = 0;
    for (auto& stage : stages) {
        std::string track = stage->sceneName;
        // "Mirror" has 6 letters, so "HarbourMirror" becomes "Harbour" and shares the lap time of
        // the forward direction. Without mirrorMode the name is looked up whole.
        if (stage->mirrorMode && track.ends_with("Mirror")) track.resize(track.size() - 6);
        // Has to come before the operator[] below, which would add an unknown track with a lap
        // time of 0.
        ASSERT_TRUE(lapSeconds.count(track)) << stage->id << " scene " << stage->sceneName;
        int seconds = stage->laps * lapSeconds[track];
        // A race should last two to five minutes: 3 laps of 50 s make 150 s and pass, 2 laps make
        // 100 s and fail.
        EXPECT_TRUE(seconds >= 120 && seconds <= 300) << stage->id << ": " << seconds << " s";
        // The player races too, so 9 opponents make 10 possible positions.
        for (int target : stage->targets) EXPECT_TRUE(target >= 1 && target <= stage->opponents + 1) << stage->id;
        // An id that matches no stage yields no pointer, so a broken reference shows up as a
        // difference in size.
        EXPECT_EQ(stage->unlockStages.size(), stage->unlockStageIds.size()) << stage->id;
        EXPECT_GE(stage->coinsReward, previousCoins) << stage->id;
        previousCoins = stage->coinsReward;
        // This is a single pass in list order, starting from the first stage alone. Unlocks have
        // to point forward: if a later stage opens an earlier one, the earlier one is counted but
        // its own unlocks are no longer followed.
        if (reachable.count(stage.get())) reachable.insert(stage->unlockStages.begin(), stage->unlockStages.end());
        modes.insert(stage->mode);
        difficulties.insert(stage->difficulty);
    }
    EXPECT_EQ(reachable.size(), stages.size());  // the chain opens the whole season
    EXPECT_EQ(modes.size(), 5u);
    EXPECT_EQ(difficulties.size(), 3u);
    EXPECT_TRUE(stages.front()->unlockedAtStart);
}

}  // namespace

TEST_F(ContentAssets, EveryBikeKeyHasAPlayerAndAnOpponentTemplate) {
    // The prefab look-ups below depend on the templates being registered first.
    Tarvik::BikeTemplates::Register();
    for (auto& item : GuiManager::items()) {
        EXPECT_NE(Resources::LoadPrefab("PlayerVehicles/" + item->key), nullptr) << item->key;
        EXPECT_NE(Resources::LoadPrefab("OpponentVehicles/" + item->key), nullptr) << item->key;
    }
    EXPECT_FALSE(sandbox.Logged(LogType::Error, ""));
}

TEST_F(ContentAssets, EveryStageSceneIsABuiltTrackDirection) {
    for (auto& stage : GuiManager::stages()) {
        std::string track = Tarvik::TrackBuilder::TrackNameOfScene(stage->sceneName);
        EXPECT_TRUE(TrackLapSeconds().count(track)) << stage->sceneName;
        // The scene name is split into its track and put together again with the stage's mirror
        // flag. A scene whose direction disagrees with mirrorMode fails here even though its track
        // is known.
        EXPECT_EQ(stage->sceneName, Tarvik::TrackBuilder::SceneName(track, stage->mirrorMode)) << stage->id;
    }
}
