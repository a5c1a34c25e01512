/*
 * Checks the player profile that GuiManager keeps in static members: currencies, gas, experience,
 * level, and the lists of items and stages. Apart from the pure requirement table, the tests build
 * a Sandbox first and then count on the starting values, so nothing written by one test may reach
 * the next. Several tests subscribe listeners that read the profile back while an event is being
 * raised, which is how the order of storing and raising is pinned down.
 */
#include "core/GuiManager.h"

#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

using platform::testing::Sandbox;

namespace {

// Records which profile events were raised, in order, with the value seen at that moment.
class EventLog {
public:
    EventLog() {
        GuiManager::OnChangePlayerPx.Subscribe(this, &EventLog::Px);
        GuiManager::OnChangePlayerLevel.Subscribe(this, &EventLog::Level);
    }
    // The events hold a pointer to this log, so both pairs must be removed here or a later raise
    // would call into a destroyed object. Declare the log after the Sandbox, so that it goes
    // first.
    ~EventLog() {
        GuiManager::OnChangePlayerPx.Unsubscribe(this, &EventLog::Px);
        GuiManager::OnChangePlayerLevel.Unsubscribe(this, &EventLog::Level);
    }
    void Px() { lines.push_back("px " + std::to_string(GuiManager::playerPx())); }
    void Level() { lines.push_back("level " + std::to_string(GuiManager::playerLevel())); }
    std::vector<std::string> lines;
};

std::unique_ptr<ItemInfo> Bike(const std::string& id, bool selectedAtStart) {
    auto item = std::make_unique<ItemInfo>();
    item->id = id;
    item->selectedAtStart = selectedAtStart;
    return item;
}

}  // namespace

TEST(GuiManager, FreshProfile) {
    Sandbox sandbox;
    EXPECT_EQ(GuiManager::coins(), 0);
    EXPECT_EQ(GuiManager::hardCoins(), 0);
    EXPECT_EQ(GuiManager::gasAmount(), 10);
    EXPECT_EQ(GuiManager::playerLevel(), 1);
    EXPECT_EQ(GuiManager::playerPx(), 0);
    EXPECT_EQ(GuiManager::maxGasAmount, 10);
    EXPECT_EQ(GuiManager::quickRacePx, 20);
    EXPECT_EQ(GuiManager::quickRaceCoins, 50);
    EXPECT_EQ(GuiManager::currentGameMode, GameModes::None);
    EXPECT_FALSE(GuiManager::isFinished);
}

TEST(GuiManager, MaxGasIsTheDefaultUntilGasIsWritten) {
    Sandbox sandbox;
    // With no gas written, the read follows the maximum, here 15. Once 3 has been stored, raising
    // the maximum to 20 no longer changes what is read.
    GuiManager::maxGasAmount = 15;
    EXPECT_EQ(GuiManager::gasAmount(), 15);
    GuiManager::setGasAmount(3);
    GuiManager::maxGasAmount = 20;
    EXPECT_EQ(GuiManager::gasAmount(), 3);
}

TEST(GuiManager, EveryWriteSavesThenRaisesAndIsNeverClamped) {
    Sandbox sandbox;
    int seen = 0;
    // The listener reads the coins back during the raise, so seeing -40 proves that the value was
    // stored before the event. The -80 hard coins show that a nested write works and that negative
    // amounts are not lifted to 0.
    auto token = GuiManager::OnChangeCoins.Subscribe([&] {
        seen = GuiManager::coins();
        GuiManager::setHardCoins(seen * 2);  // a listener may write other values
    });
    GuiManager::setCoins(-40);
    EXPECT_EQ(seen, -40);
    EXPECT_EQ(GuiManager::hardCoins(), -80);
    GuiManager::OnChangeCoins.Unsubscribe(token);
    int gasEvents = 0;
    GuiManager::OnChangeGas.Subscribe([&] { ++gasEvents; });
    // Writing back the value already held still raises the event.
    GuiManager::setGasAmount(GuiManager::gasAmount());
    EXPECT_EQ(gasEvents, 1);
}

TEST(GuiManager, OneMoreExperiencePointLevelsUp) {
    Sandbox sandbox;
    // One point short of the 60 that level 2 costs. It is written before the log exists, so its
    // own event is not recorded.
    GuiManager::setPlayerPx(59);
    EventLog log;
    GuiManager::setPlayerPx(GuiManager::playerPx() + 1);
    EXPECT_EQ(GuiManager::playerLevel(), 2);
    EXPECT_EQ(GuiManager::playerPx(), 0);
    // The unreduced total is stored and raised first, then the new level, then the remainder 60 -
    // 60 = 0.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"px 60", "level 2", "px 0"}));
}

TEST(GuiManager, OneAwardCanRaiseSeveralLevels) {
    Sandbox sandbox;
    EventLog log;
    // 300 - 60 = 240 pays for level 2 and 240 - 143 = 97 pays for level 3. Level 4 costs 241, so
    // the climb stops there with 97 left.
    GuiManager::setPlayerPx(300);
    EXPECT_EQ(GuiManager::playerLevel(), 3);
    EXPECT_EQ(GuiManager::playerPx(), 97);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"px 300", "level 2", "px 240", "level 3", "px 97"}));
}

TEST(GuiManager, LargeAwardKeepsEveryPoint) {
    Sandbox sandbox;
    GuiManager::setPlayerPx(100000);
    // Repeats the climb by hand: the loop tests the cost of the next level, then subtracts that
    // same cost while stepping the level up. The final check on level 20 makes sure the loop
    // really ran many times.
    int level = 1;
    int px = 100000;
    while (px >= GuiManager::CalculateRequirePx(level + 1)) px -= GuiManager::CalculateRequirePx(++level);
    EXPECT_EQ(GuiManager::playerLevel(), level);
    EXPECT_EQ(GuiManager::playerPx(), px);
    EXPECT_GT(level, 20);
}

TEST(GuiManager, RequirementTable) {
    // Each pair is a level and the points it takes to reach it from the level before.
    const std::pair<int, int> table[] = {
        {1, 0}, {2, 60}, {3, 143}, {4, 241}, {5, 349}, {6, 467}, {7, 592}, {8, 722}, {9, 859},
        {10, 1000}, {11, 1146}, {12, 1295}, {20, 2602}, {50, 8495}, {100, 20000},
    };
    for (auto [level, px] : table) EXPECT_EQ(GuiManager::CalculateRequirePx(level), px) << level;
    EXPECT_EQ(GuiManager::CalculateRequirePx(0), 0);
    EXPECT_EQ(GuiManager::CalculateRequirePx(-5), 0);
    // The largest level is capped at the largest int instead of overflowing.
    EXPECT_EQ(GuiManager::CalculateRequirePx(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
}

TEST(GuiManager, RequirementWithoutArgumentIsForTheNextLevel) {
    Sandbox sandbox;
    EXPECT_EQ(GuiManager::CalculateRequirePx(), 60);
    // At level 9 the call without an argument asks for level 10, which costs 1000 in the table
    // above.
    GuiManager::setPlayerLevel(9);
    EXPECT_EQ(GuiManager::CalculateRequirePx(), 1000);
}

TEST(GuiManager, SelectedAndByIdLookups) {
    Sandbox sandbox;
    GuiManager::ItemList list;
    list.push_back(Bike("storm", false));
    list.push_back(Bike("viper", false));
    GuiManager::setItems(std::move(list));
    EXPECT_EQ(GuiManager::GetSelectedItem(), nullptr);
    // The later item is flagged first on purpose: list order decides, not the order of flagging.
    GuiManager::items()[1]->selectedAtStart = true;
    GuiManager::items()[0]->selectedAtStart = true;
    EXPECT_EQ(GuiManager::GetSelectedItem(), GuiManager::items()[0].get());
    EXPECT_EQ(GuiManager::GetItemById("viper"), GuiManager::items()[1].get());
    EXPECT_EQ(GuiManager::GetItemById("Viper"), nullptr);
    // An explicit choice beats the start flag, which the first item still carries.
    GuiManager::items()[1]->SelectItem();
    EXPECT_EQ(GuiManager::GetSelectedItem(), GuiManager::items()[1].get());
}

TEST(GuiManager, ShippedCatalogueLoadsInFileNameOrder) {
    Sandbox sandbox;
    // The root must be set before the first call to items() or stages(), which read the catalogue
    // from it.
    Resources::setRoot(REDLINE_ASSETS_DIR);
    auto& items = GuiManager::items();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(&items, &GuiManager::items());
    EXPECT_EQ(GuiManager::GetSelectedItem(), items[0].get());
    auto& stages = GuiManager::stages();
    ASSERT_EQ(stages.size(), 12u);
    EXPECT_EQ(stages[0]->id, "s01");
    EXPECT_EQ(stages[0]->unlockStages, std::vector<StageInfo*>{stages[1].get()});
    EXPECT_TRUE(stages[0]->unlocked());
    EXPECT_FALSE(stages[2]->unlocked());
    // The logs are checked last, so that complaints from loading either list are caught.
    for (const auto& line : sandbox.Logs()) EXPECT_NE(line.type, LogType::Error) << line.text;
    for (const auto& line : sandbox.Logs()) EXPECT_NE(line.type, LogType::Warning) << line.text;
}
