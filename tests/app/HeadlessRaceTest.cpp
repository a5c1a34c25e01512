/*
 * Runs whole races in this process through HeadlessRace and checks how they end, what they print
 * and whether they repeat. RaceWorld boots a world and captures the printed report; the tests then
 * read the racers' Statistics from the objects still alive, so the world has to outlive those
 * reads. Cases pairs tracks with race types, and ExpectTheRaceTypesEnd holds the end conditions of
 * each type. The later tests compare state hashes between seeds, and between runs with and without
 * a renderer.
 */
#include "app/BuildList.h"
#include "app/HeadlessRace.h"
#include "career/StageManager.h"
#include "content/StageInfo.h"
#include "core/GuiManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/RenderHook.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/Random.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"
#include "racing/race/RaceType.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using Tarvik::RaceManager;
using Tarvik::Statistics;
using Mode = StageInfo::Modes;

namespace {

// A world booted as the game boots: assets, seed, the build list.
struct RaceWorld {
    // Declared before `runner`, so it is built first and destroyed last: the race is torn down
    // while its sandbox still exists.
    platform::testing::Sandbox sandbox;
    explicit RaceWorld(unsigned seed) {
        Resources::setRoot(REDLINE_ASSETS_DIR);
        // Seeded before the race is built, so that random draws made while building it depend on
        // `seed` too.
        Random::InitState(seed);
        BuildList::Register();
    }
    // Runs `race` with the computer riding the player's bike; the printed report in `output`.
    int Run(const std::string& race, std::string& output, bool profile = false) {
        LaunchOptions options;
        options.headless = options.autopilot = true;
        options.profile = profile;
        options.race = race;
        // Kept in a member instead of a local, because tests ask it for StateHash after Run has
        // returned.
        runner = std::make_unique<HeadlessRace>(options);
        // A temporary file takes the report; it is rewound to be read back, and closing it deletes
        // it.
        std::FILE* out = std::tmpfile();
        int status = runner->Run(out);
        std::rewind(out);
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out)) output += buffer;
        std::fclose(out);
        return status;
    }
    std::unique_ptr<HeadlessRace> runner;
};

// Finds the first stage that uses `scene`, or null. The pointer leads to the stage in GuiManager's
// own list, not to a copy, so a test can change mode, laps and opponents for the coming race.
StageInfo* StageOfScene(const std::string& scene) {
    for (auto& stage : GuiManager::stages())
        if (stage->sceneName == scene) return stage.get();
    return nullptr;
}

// `match` is a plain function pointer, so it takes only lambdas that capture nothing.
int Count(const std::vector<Statistics*>& racers, bool (*match)(const Statistics&)) {
    int n = 0;
    for (const Statistics* r : racers) n += match(*r) ? 1 : 0;
    return n;
}

struct Case {
    std::string scene;
    Mode mode;
};

// The full list has 6 tracks times 5 race types, 30 races; the build with the address sanitizer,
// which runs far slower, gets 5.
std::vector<Case> Cases() {
    const std::vector<std::string> tracks = {"Harbour", "Canyon", "Forest", "Docklands", "Highlands", "Summit"};
    const std::vector<Mode> modes = {Mode::Circuit, Mode::LapKnockout, Mode::SpeedTrap, Mode::Checkpoints,
                                     Mode::Elimination};
    std::vector<Case> cases;
#ifdef __SANITIZE_ADDRESS__
    // Under the sanitizers each race type once, each on another track and direction.
    for (std::size_t m = 0; m < modes.size(); ++m) cases.push_back({tracks[m] + (m % 2 ? "Mirror" : ""), modes[m]});
#else
    // Directions alternate like the squares of a chessboard: Harbour runs Circuit plain (0 + 0)
    // and LapKnockout mirrored (0 + 1), while Canyon starts with Circuit mirrored (1 + 0). So each
    // track and each race type is run in both directions.
    for (std::size_t t = 0; t < tracks.size(); ++t)
        for (std::size_t m = 0; m < modes.size(); ++m)
            cases.push_back({tracks[t] + ((t + m) % 2 ? "Mirror" : ""), modes[m]});
#endif
    return cases;
}

// Tells whether the player is still in the race at its end. Being last in an Elimination is what
// counts as winning, so a missing knockout is enough; without a player the answer is false.
bool PlayerWon(const std::vector<Statistics*>& racers) {
    for (const Statistics* r : racers)
        if (r->isPlayer()) return !r->knockedOut;
    return false;
}

// Checks the end state by counting finishers and knocked out racers against the field size `n`.
// The examples below assume the 4 racers of the calling test.
void ExpectTheRaceTypesEnd(Mode mode, const std::vector<Statistics*>& racers, const RaceManager& race) {
    auto finished = Count(racers, [](const Statistics& r) { return r.finishedRace; });
    auto out = Count(racers, [](const Statistics& r) { return r.knockedOut; });
    int n = static_cast<int>(racers.size());
    switch (mode) {
        case Mode::Circuit:
        case Mode::SpeedTrap: EXPECT_EQ(finished, n); break;
        case Mode::LapKnockout:
            // The test asks for 1 lap, but this type takes its laps from the field: 4 racers need
            // 3, which leaves one to finish.
            EXPECT_EQ(race.totalLaps, n - 1);
            EXPECT_EQ(out, n - 1);  // one a lap
            EXPECT_EQ(finished, 1);
            break;
        case Mode::Checkpoints:
            // Nobody may be left undecided: finishers and racers knocked out add up to the field.
            EXPECT_EQ(finished + out, n);
            // The starting clock reaches the first gate: nobody is timed out before it.
            EXPECT_EQ(Count(racers, [](const Statistics& r) { return r.checkpoint > 0; }), n);
            break;
        case Mode::Elimination:
            EXPECT_EQ(out, n - 1);  // down to one racer: the player, or the last one left
            // When the player is knocked out, the race ends with no finisher at all.
            EXPECT_EQ(finished, PlayerWon(racers) ? 1 : 0);
            break;
    }
}

}  // namespace

TEST(HeadlessRace, EveryRaceTypeRunsToItsEndOnEveryTrack) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.scene + " mode " + std::to_string(static_cast<int>(c.mode)));
        // Booted inside the loop, so each case starts from a new world with the same seed. The
        // stage is looked up after that and changed before Run uses it.
        RaceWorld world(11);
        StageInfo* stage = StageOfScene(c.scene);
        ASSERT_NE(stage, nullptr) << c.scene;
        stage->mode = c.mode;
        stage->laps = c.mode == Mode::Elimination ? 5 : 1;  // the clock, not the laps, ends it
        stage->opponents = 3;
        std::string output;
        ASSERT_EQ(world.Run(stage->id, output), 0) << c.scene << " mode " << int(c.mode) << "\n" << output;
        auto racers = Object::FindObjectsOfType<Statistics>();
        // The 3 opponents and the player.
        ASSERT_EQ(racers.size(), 4u) << c.scene;
        ExpectTheRaceTypesEnd(c.mode, racers, *RaceManager::instance);
        EXPECT_NE(output.find("simulated "), std::string::npos);
    }
}

TEST(HeadlessRace, AQuickRacePrintsTheStandingsTheResultAndTheProfile) {
    RaceWorld world(5);
    std::string output;
    ASSERT_EQ(world.Run("quick", output, true), 0) << output;
    EXPECT_TRUE(StageManager::isQuickRace);
    auto racers = Object::FindObjectsOfType<Statistics>();
    // No stage is edited here, so this is the quick race's own field size.
    ASSERT_EQ(racers.size(), 8u);
    for (const Statistics* racer : racers) {
        EXPECT_TRUE(racer->finishedRace) << racer->racerName();
        EXPECT_NE(output.find(racer->racerName()), std::string::npos) << racer->racerName();
    }
    for (const char* text : {"pos  name", "result: position ", "rewards: ", "avg km/h", "average Meduim", "x real time)"})
        EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
}

TEST(HeadlessRace, TheSameSeedGivesTheSameRaceAndAnotherSeedAnother) {
    // Only the hash leaves the lambda; the world is destroyed on return, so each call boots and
    // races from the start.
    auto hashOf = [](unsigned seed) {
        RaceWorld world(seed);
        std::string output;
        // EXPECT, since ASSERT returns without a value and does not compile in a lambda that
        // returns one.
        EXPECT_EQ(world.Run("quick", output), 0) << output;
        return world.runner->StateHash();
    };
    std::uint64_t first = hashOf(6);
    EXPECT_EQ(hashOf(6), first);
    EXPECT_NE(hashOf(7), first);
}

// With nothing rendering, the parts that are only drawn are left as built; the race is the one
// a renderer sees, to the bit.
TEST(HeadlessRace, PartsOnlyDrawnAreLeftHeadlessAndTheRaceIsTheSame) {
    // What is compared between two runs, copied out because the bike is gone once its world is
    // destroyed.
    struct Seen {
        std::uint64_t hash = 0;
        std::string standings;
        Quaternion wheel, chassis;
    };
    auto race = [](bool screen) {
        RaceWorld world(4);
        RenderHook renderer;  // draws nothing, but is a renderer
        if (screen) PlayerLoop::SetRender(&renderer);
        Seen seen;
        EXPECT_EQ(world.Run("quick", seen.standings), 0) << seen.standings;
        // Cuts the report from "simulated " to its end, as the timing there differs between runs.
        // If the text is missing, find gives npos and erase throws, which fails the test.
        seen.standings.erase(seen.standings.find("simulated "));  // the wall clock's share
        seen.hash = world.runner->StateHash();
        const auto* bike = Object::FindObjectOfType<Tarvik::Motorbike_Controller>();
        seen.wheel = bike->frontWheelTransform->localRotation();
        seen.chassis = bike->chassis->transform()->localRotation();
        // The loop was given the address of a local, so it must let go of it before `renderer`
        // leaves scope.
        PlayerLoop::SetRender(nullptr);
        return seen;
    };
    Seen headless = race(false), drawn = race(true);
    EXPECT_EQ(headless.hash, drawn.hash);
    EXPECT_EQ(headless.standings, drawn.standings);
    // A part left as built is expected at the identity rotation; the margin of 0.01 absorbs
    // rounding.
    auto turned = [](const Quaternion& q) { return Quaternion::Angle(q, Quaternion::identity()) > 0.01f; };
    EXPECT_FALSE(turned(headless.wheel));
    EXPECT_FALSE(turned(headless.chassis));
    // Proves that the comparison means something: with a renderer the same parts do move, although
    // hash and standings stay equal.
    EXPECT_TRUE(turned(drawn.wheel));
    EXPECT_TRUE(turned(drawn.chassis));
}

TEST(HeadlessRace, AWrongStageIdIsRefusedBeforeAnyRace) {
    RaceWorld world(1);
    std::string output;
    // Besides the status, the null RaceManager shows that the id was refused before a race was set
    // up.
    EXPECT_EQ(world.Run("s99", output), 2);
    EXPECT_EQ(RaceManager::instance, nullptr);
}
