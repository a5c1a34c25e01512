/*
 * Tests how a bike is read from its asset and how its saved state behaves. Minimal gives a small
 * valid asset that the tests extend or damage, Load parses it under a file name, and RefusalOf
 * turns a rejection into its message. Tests that touch selection, ownership or upgrade levels
 * create a Sandbox first, because those values go through storage; the parsing tests do without
 * one.
 */
#include "content/ItemInfo.h"

#include "platform/storage/AssetError.h"
#include "platform/storage/FileStore.h"
#include "core/SerializationManager.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

using platform::testing::Sandbox;
using json = nlohmann::json;

namespace {

json Minimal(const std::string& id) {
    return json{{"id", id}, {"key", "Bike"}, {"speed", 100}, {"brakes", 80}, {"accel", 60}};
}

std::unique_ptr<ItemInfo> Load(const json& asset) {
    AssetContext context("Items/test.json");
    return ItemInfo::FromJson(asset, context);
}

// Catches AssetError alone, so another exception type escapes and fails the test. The text
// "accepted" contains neither the file name nor an expected fragment, so an asset that is wrongly
// let through fails the searches as well.
std::string RefusalOf(const json& asset) {
    try {
        Load(asset);
    } catch (const AssetError& error) {
        return error.what();
    }
    return "accepted";
}

}  // namespace

TEST(ItemInfo, MinimalAssetTakesTheDefaults) {
    auto item = Load(Minimal("storm"));
    EXPECT_EQ(item->id, "storm");
    EXPECT_FALSE(item->selectedAtStart);
    EXPECT_TRUE(item->unlockBy.empty());
    // Eleven entries cover levels 0 to 10, which makes index 10 the last.
    EXPECT_EQ(item->priceTable.size(), 11u);
    EXPECT_EQ(item->priceTable[10], 10000);
    EXPECT_EQ(item->upgradeTable[1], 50);
    EXPECT_EQ(item->timeTable[10], 43200);
    EXPECT_EQ(item->speedName, "");
}

TEST(ItemInfo, AssetFieldsOverTheDefaults) {
    json asset = Minimal("viper");
    asset["unlockBy"] = {"softCoins", "videoPurchase"};
    asset["priceInVideos"] = 12;
    // The tables are shortened together because a timeTable whose length differs from upgradeTable
    // is refused. The total speed is then 100 + 0 + 10 + 20 = 130.
    asset["upgradeTable"] = {0, 10, 20};
    asset["priceTable"] = {0, 5, 6};
    asset["timeTable"] = {0, 60, 120};
    auto item = Load(asset);
    EXPECT_EQ(item->unlockBy, (std::vector{ItemInfo::unlockModes::softCoins, ItemInfo::unlockModes::videoPurchase}));
    EXPECT_EQ(item->priceInVideos, 12);
    EXPECT_EQ(item->GetTotalSpeed(), 130);
}

TEST(ItemInfo, BrokenAssetsAreRefusedNamingTheField) {
    // Damages one field of a valid asset, so that field alone can be the reason for a refusal.
    auto with = [](const char* field, json value) {
        json asset = Minimal("x");
        asset[field] = std::move(value);
        return asset;
    };
    json noKey = Minimal("x");
    noKey.erase("key");
    // List entries are counted from zero, so "gems" is reported at unlockBy[1]. 5000000000 is
    // above 2147483647, the largest 32-bit int, and must be refused rather than wrapped. The short
    // timeTable has 2 entries against the default 11, while the priceTable has the right 11 but
    // does not begin with 0.
    const std::pair<json, std::string> cases[] = {
        {noKey, "field \"key\": missing"},
        {with("id", ""), "field \"id\": must not be empty"},
        {with("unlockBy", {"video", "gems"}), "field \"unlockBy[1]\": unknown name \"gems\""},
        {with("unlockBy", "video"), "field \"unlockBy\": expected a list"},
        {with("speed", 1.5), "field \"speed\": expected a whole number"},
        {with("speed", 5000000000LL), "field \"speed\": number 5000000000 is outside"},
        {with("selectedAtStart", 1), "field \"selectedAtStart\": expected true or false"},
        {with("timeTable", {0, 1}), "field \"timeTable\": must have as many entries as upgradeTable"},
        {with("priceTable", {5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "field \"priceTable\": entry 0"},
    };
    for (const auto& [asset, fragment] : cases) {
        std::string refusal = RefusalOf(asset);
        EXPECT_NE(refusal.find("Items/test.json"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(fragment), std::string::npos) << refusal;
    }
}

TEST(ItemInfo, FreshProfileReadsTheStartFlags) {
    Sandbox sandbox;
    auto start = Load(Minimal("storm"));
    // With nothing saved yet, the start flags decide. selectedAtStart also makes the bike
    // unlocked, whereas unlockedAtStart does not select it.
    start->selectedAtStart = true;
    auto owned = Load(Minimal("viper"));
    owned->unlockedAtStart = true;
    auto locked = Load(Minimal("thunder"));
    EXPECT_TRUE(start->selected());
    EXPECT_TRUE(start->unlocked());
    EXPECT_FALSE(owned->selected());
    EXPECT_TRUE(owned->unlocked());
    EXPECT_FALSE(locked->unlocked());
    EXPECT_EQ(start->speedLevel() + start->brakesLevel() + start->accelLevel(), 0);
}

TEST(ItemInfo, SelectionIsExclusiveAmongEnabledBikes) {
    Sandbox sandbox;
    auto start = Load(Minimal("storm"));
    start->selectedAtStart = true;
    auto other = Load(Minimal("viper"));
    // A bike hears about another one's selection only while enabled, so both are enabled before
    // the first SelectItem.
    start->OnEnable();
    other->OnEnable();
    other->SelectItem();
    EXPECT_TRUE(other->selected());
    EXPECT_FALSE(start->selected());  // its key now holds false
    // False has to be written out. With no saved value, selectedAtStart would make this bike
    // selected again.
    EXPECT_EQ(*FileStore::ReadBytes(SerializationManager::PathOf("selected_storm")), "False");
    // Once disabled, this bike is not told that start was selected, and both end up selected. The
    // selection is exclusive only among enabled bikes.
    other->OnDisable();
    start->SelectItem();
    EXPECT_TRUE(other->selected());  // no longer listening
    start->OnDisable();
}

TEST(ItemInfo, UpgradeSumsAndStats) {
    Sandbox sandbox;
    auto item = Load(Minimal("storm"));
    EXPECT_EQ(item->CalculateUpgrade(0), 0);
    EXPECT_EQ(item->CalculateUpgrade(-1), 0);
    // Levels past the end of the table are capped, so 99 gives the same 275 as level 10.
    EXPECT_EQ(item->CalculateUpgrade(99), 275);
    // The upgrade is a running sum with shrinking steps of 50, 45 and 40, so level 3 gives 100 +
    // 135 = 235. The total stays at 375 at each level, since it counts the full table.
    const std::pair<int, int> speedAtLevel[] = {{0, 100}, {1, 150}, {3, 235}, {10, 375}};
    for (auto [level, speed] : speedAtLevel) {
        item->setSpeedLevel(level);
        EXPECT_EQ(item->GetCurrentSpeed(), speed) << level;
        EXPECT_EQ(item->GetUpgradeSpeed(), speed - 100);
        EXPECT_EQ(item->GetTotalSpeed(), 375);
    }
    item->setBrakesLevel(2);
    item->setAccelLevel(1);
    EXPECT_EQ(item->GetCurrentBrakes(), 80 + 95);
    EXPECT_EQ(item->GetCurrentAccel(), 60 + 50);
    EXPECT_EQ(item->GetTotalAccel(), 60 + 275);
}
