/*
 * Runs whole one-lap races with eight computer riders and judges the finish lists they produce.
 * RaceHarbour seeds the random numbers, hooks in the drivers, builds the track and managers, then
 * pumps frames until eight riders are home or time runs out. The tests compare such lists for
 * equality, with the same seed twice or with idle rays skipped and cast, or reduce several of them
 * to a median per difficulty.
 */
#include "platform/physics/PhysicMaterial.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/PrefabRegistry.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "racing/ai/OpponentControl.h"
#include "racing/progress/RankManager.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceManager.h"
#include "racing/race/RacerDrivers.h"
#include "racing/track/TrackBuilder.h"
#include "racing/track/TrackLayout.h"
#include "racing/vehicle/SurfaceManager.h"
#include "racing/vehicle/templates/BikeTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tarvik;

namespace {

struct Finish {
    std::string name;
    float time;
    // Compares name and time exactly, with no tolerance, so two finish lists are equal only if the
    // riders also come home in the same order.
    bool operator==(const Finish&) const = default;
};

// One lap of Harbour with 8 computer riders (the player's bike under the computer too).
// `skipIdleRays` off casts every sensor ray.
std::vector<Finish> RaceHarbour(unsigned seed, AiDifficulty difficulty = AiDifficulty::Hard, bool skipIdleRays = true) {
    platform::testing::Sandbox sandbox;
    Resources::setRoot(REDLINE_ASSETS_DIR);
    // Seeding comes before anything is built, so random draws made during setup repeat along with
    // those made in the race.
    Random::InitState(seed);
    std::vector<std::string> keys = BikeTemplates::Register();
    OpponentControl::Install();
    // The settings are captured by value because the hook is stored outside this function and
    // outlives its parameters. Difficulty is set here for the player's bike; the opponents' hook
    // leaves it alone, and the race gets it through aiDifficulty.
    RacerDrivers::player.add = [difficulty, skipIdleRays](GameObject& racer) -> Component* {
        OpponentControl* driver = OpponentControl::AddTo(racer);
        driver->difficulty = difficulty;
        driver->skipIdleRays = skipIdleRays;
        return driver;
    };
    RacerDrivers::opponent.add = [skipIdleRays](GameObject& racer) -> Component* {
        OpponentControl* driver = OpponentControl::AddTo(racer);
        driver->skipIdleRays = skipIdleRays;
        return driver;
    };
    auto* layout = TrackBuilder::Build("Harbour", REDLINE_ASSETS_DIR)->GetComponent<TrackLayout>();
    GameObject::Create("SurfaceManager")->AddComponent<SurfaceManager>()->physicMaterialSurface = {
        {"Road", SurfaceType::OnRoad, "OnRoad", nullptr, {}, true, false},
        {"Grass", SurfaceType::OffRoad, "OffRoad", nullptr, {}, false, true}};
    GameObject::Create("RankManager")->AddComponent<RankManager>();
    auto* race = GameObject::Create("RaceManager")->AddComponent<RaceManager>();
    race->pathContainer = layout->pathContainer;
    race->spawnpointContainer = layout->spawnContainer;
    race->totalRacers = 8;
    race->totalLaps = 1;
    race->aiDifficulty = difficulty;
    race->allowDuplicateRacers = true;
    race->playerCar = PrefabRegistry::Find("PlayerVehicles/" + keys.front());
    for (const std::string& key : keys) race->opponentCars.push_back(PrefabRegistry::Find("OpponentVehicles/" + key));
    std::vector<Finish> finishes;
    // At 0.02 s a frame, 150 * 50 = 7500 frames give the race 150 simulated seconds. If a rider
    // never finishes, the loop still ends and the list comes back short, which the callers' size
    // checks catch.
    for (int frame = 0; frame < 150 * 50 && finishes.size() < 8; ++frame) {
        PlayerLoop::Frame(0.02);
        for (Statistics* s : Object::FindObjectsOfType<Statistics>()) {
            bool known = false;
            // A finished racer stays in the scene and is met again on later frames, so its name is
            // looked up to record it once. This relies on racer names being distinct.
            for (const Finish& f : finishes) known = known || f.name == s->racerName();
            if (s->finishedRace && !known) finishes.push_back({s->racerName(), s->totalTimeCounter});
        }
    }
    return finishes;
}

}  // namespace

TEST(OpponentRace, EightRidersFinishALapOfHarbourTheSameWayForTheSameSeed) {
    std::vector<Finish> first = RaceHarbour(11);
    // Checked before the comparison, since two empty lists would also be equal.
    ASSERT_EQ(first.size(), 8u);
    for (const Finish& f : first) EXPECT_LT(f.time, 70) << f.name;  // a 1.6 km lap, from a standing start
    EXPECT_EQ(RaceHarbour(11), first);
}

// The sensor rays a sweep leaves out could have changed nothing: the race is the same to the
// last hundredth of every finish.
TEST(OpponentRace, LeavingOutIdleSensorRaysLeavesTheRaceAsItWas) {
    std::vector<Finish> all = RaceHarbour(12, AiDifficulty::Meduim, false);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(RaceHarbour(12, AiDifficulty::Meduim, true), all);
}

// The middle of the field over a few seeded races: one rider's crash and respawn does not
// decide the comparison.
float MedianFinish(AiDifficulty difficulty) {
    std::vector<float> times;
    for (unsigned seed : {5u, 6u, 7u}) {
        std::vector<Finish> finishes = RaceHarbour(seed, difficulty);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function must return a float.
        EXPECT_EQ(finishes.size(), 8u) << AiDifficultyName(difficulty) << " seed " << seed;
        for (const Finish& f : finishes) times.push_back(f.time);
    }
    std::sort(times.begin(), times.end());
    // Three races of eight give 24 times, so index 12 is the thirteenth fastest, the upper of the
    // two middle ones.
    return times[times.size() / 2];
}

TEST(OpponentRace, EachHarderLevelLapsHarbourClearlyFaster) {
    float easy = MedianFinish(AiDifficulty::Easy), meduim = MedianFinish(AiDifficulty::Meduim);
    float hard = MedianFinish(AiDifficulty::Hard);
    // Each level must beat the one below by over 4 percent: if easy takes 60 s, meduim must come
    // in under 57.6 s.
    EXPECT_LT(meduim, easy * 0.96f) << "easy " << easy << " s, meduim " << meduim << " s";
    EXPECT_LT(hard, meduim * 0.96f) << "meduim " << meduim << " s, hard " << hard << " s";
}
