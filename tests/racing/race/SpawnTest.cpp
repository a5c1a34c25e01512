/*
 * Checks what a race looks like once it is set up: who stands in which grid slot, what is refused
 * when the route or the player's bike is missing, and which settings survive bad or absent keys.
 * Most checks follow MakeRace directly, because placing the racers and loading the keys happen
 * inside it. The last test rides to the finish to see the reward paid out.
 */
#include "RaceFixture.h"
#include "career/StageManager.h"
#include "platform/runtime/Random.h"
#include "platform/storage/PlayerPrefs.h"
#include "racing/race/PlayerData.h"
#include "racing/race/PolePosition.h"

#include <set>

using namespace Tarvik;
using race_test::RaceTest;

namespace {

// The 1-based grid slot the player stands in.
int PlayerSlot(const std::vector<Transform*>& slots) {
    // Needs a player in the scene, and must run before the first frame moves the bike, since the
    // position is compared with the slot's own.
    Vector3 at = GameObject::FindWithTag("Player")->transform()->position();
    for (size_t k = 0; k < slots.size(); ++k)
        if (slots[k]->position() == at) return static_cast<int>(k) + 1;
    // Slots count from 1, so 0 can stand for a player who is in none of them.
    return 0;
}

}  // namespace

TEST_F(RaceTest, ThePoleRewardPutsThePlayerFirstOnTheGrid) {
    PolePosition::rewardFlag = [] { return true; };
    MakeRace([](RaceManager& r) { r.totalRacers = 8; });
    EXPECT_EQ(race->playerStartRank, 1);
    EXPECT_EQ(PlayerSlot(race->spawnpoints), 1);
}

TEST(RaceGrid, WithoutThePoleRewardThePlayerStartsNeitherFirstNorLast) {
    std::set<int> slots;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // A fresh fixture for each seed gives each draw its own scene. The using lines open up the
        // fixture's members to the loop, and TestBody is there only because the base class is
        // abstract without it.
        struct Grid : RaceTest {
            using RaceTest::MakeRace;
            using RaceTest::race;
            void TestBody() override {}
        } grid;
        Random::InitState(seed);
        grid.MakeRace([](RaceManager& r) { r.totalRacers = 8; });
        slots.insert(grid.race->playerStartRank);
    }
    // Comparing whole sets asks for two things: ranks 1 and 8 do not come up, and each of the six
    // between them does within 40 seeds.
    EXPECT_EQ(slots, (std::set<int>{2, 3, 4, 5, 6, 7}));
}

// With one racer no slot is neither first nor last, so the usual draw has nothing to choose from
// and the player must get slot 1.
TEST_F(RaceTest, ARaceOfOneStillSpawnsThePlayer) {
    MakeRace([](RaceManager& r) { r.totalRacers = 1; });
    EXPECT_EQ(race->playerStartRank, 1);
    EXPECT_EQ(Racers().size(), 1u);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(PlayerSlot(race->spawnpoints), 1);
}

TEST_F(RaceTest, ARouteOfOneNodeIsRefusedAndNothingRaces) {
    BuildTrack(1);
    MakeRace();
    Frames(300);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "a race needs at least two"));
    EXPECT_TRUE(Racers().empty());
    EXPECT_EQ(race->_raceState, RaceState::StartingGrid);
    EXPECT_FALSE(race->raceStarted);
}

TEST_F(RaceTest, WithoutAPlayerBikeNoRacerIsPlacedAndNoCountdownStarts) {
    MakeRace([](RaceManager& r) { r.playerCar = nullptr; });
    Frames(300);
    EXPECT_TRUE(sandbox.Logged(LogType::Error, "Please add a player vehicle!"));
    EXPECT_TRUE(Racers().empty());
    EXPECT_EQ(race->_raceState, RaceState::StartingGrid);
}

TEST_F(RaceTest, AWrongBikeKeyKeepsTheScenesBikeAndAnAbsentLapsKeyTheScenesLaps) {
    PlayerPrefs::SetString("PlayerVehicle", "NoSuchBike");
    PlayerPrefs::SetString("RaceType", "Circuit");
    GameObject::Create("Loader")->AddComponent<DataLoader>();
    MakeRace([](RaceManager& r) {
        r.loadRacePreferences = true;
        r.totalLaps = 5;
    });
    EXPECT_TRUE(sandbox.Logged(LogType::Warning, "PlayerVehicles/NoSuchBike"));
    EXPECT_NE(Player(), nullptr);
    // An absent key must not be read as 0, which the lap limit would turn into a race of 1 lap.
    EXPECT_EQ(race->totalLaps, 5);
}

TEST_F(RaceTest, UnknownOrEmptyRaceTypeTextKeepsTheScenesType) {
    GameObject::Create("Loader")->AddComponent<DataLoader>();
    PlayerPrefs::SetString("RaceType", "Drag");
    PlayerPrefs::SetString("AiDifficulty", "Insane");
    MakeRace([](RaceManager& r) {
        r.loadRacePreferences = true;
        r._raceType = RaceType::SpeedTrap;
        r.aiDifficulty = AiDifficulty::Hard;
    });
    EXPECT_EQ(race->_raceType, RaceType::SpeedTrap);
    EXPECT_EQ(race->aiDifficulty, AiDifficulty::Hard);
    // Unknown text was covered by the load inside MakeRace; the empty text needs a second load,
    // called by hand on the same loader.
    PlayerPrefs::SetString("RaceType", "");
    Object::FindObjectOfType<DataLoader>()->LoadRacePreferences();
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "Race type was not loaded"));
    EXPECT_EQ(race->_raceType, RaceType::SpeedTrap);
}

TEST_F(RaceTest, OpponentsGetDistinctNamesAndThePlayerItsOwn) {
    MakeRace([](RaceManager& r) { r.totalRacers = 8; });
    std::set<std::string> names;
    for (Statistics* racer : Racers()) {
        EXPECT_EQ(racer->gameObject()->name.find("(Clone)"), std::string::npos);
        if (racer->isPlayer()) EXPECT_EQ(racer->racerName(), "You");
        else names.insert(racer->racerName());
    }
    // The set drops duplicates, so seven entries mean that no two of the seven opponents share a
    // name.
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(names.count("Bike"), 0u);  // every one from the names list
}

TEST_F(RaceTest, TheFinishPaysTheRewardRowOfThePosition) {
    StageManager::isQuickRace = true;
    playerSpeed = 40;
    opponentSpeeds = {20};
    MakeRace([](RaceManager& r) {
        r.totalRacers = 2;
        r.totalLaps = 1;
        // Rows go by finishing position, first place at the top. At twice the rival's speed the
        // player wins and takes the first row.
        r.raceRewards = {{12500, "Bike_Storm", ""}, {100, "", ""}};
    });
    ASSERT_TRUE(RunUntil([&] { return race->raceCompleted; }, 60));
    EXPECT_EQ(PlayerData::currency(), PlayerData::startingCurrency + 12500);
    EXPECT_EQ(PlayerPrefs::GetInt("Bike_Storm"), 1);
    // The row's three fields each take a line, so the empty third one leaves the closing line
    // break. Only this text groups the thousands; the log line below does not.
    EXPECT_EQ(view.reward, "12,500\nBike_Storm\n");
    EXPECT_TRUE(sandbox.Logged(LogType::Log, "Reward Currency : 12500"));
}
