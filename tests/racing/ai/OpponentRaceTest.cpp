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

#include <string>
#include <vector>

using namespace Tarvik;

namespace {

struct Finish {
    std::string name;
    float time;
    bool operator==(const Finish&) const = default;
};

// One lap of Harbour with 8 computer riders (the player's bike under the computer too).
std::vector<Finish> RaceHarbour(unsigned seed) {
    platform::testing::Sandbox sandbox;
    Resources::setRoot(REDLINE_ASSETS_DIR);
    Random::InitState(seed);
    std::vector<std::string> keys = BikeTemplates::Register();
    OpponentControl::Install();
    RacerDrivers::player.add = [](GameObject& racer) -> Component* { return OpponentControl::AddTo(racer); };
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
    race->aiDifficulty = AiDifficulty::Hard;
    race->allowDuplicateRacers = true;
    race->playerCar = PrefabRegistry::Find("PlayerVehicles/" + keys.front());
    for (const std::string& key : keys) race->opponentCars.push_back(PrefabRegistry::Find("OpponentVehicles/" + key));
    std::vector<Finish> finishes;
    for (int frame = 0; frame < 150 * 50 && finishes.size() < 8; ++frame) {
        PlayerLoop::Frame(0.02);
        for (Statistics* s : Object::FindObjectsOfType<Statistics>()) {
            bool known = false;
            for (const Finish& f : finishes) known = known || f.name == s->racerName();
            if (s->finishedRace && !known) finishes.push_back({s->racerName(), s->totalTimeCounter});
        }
    }
    return finishes;
}

}  // namespace

TEST(OpponentRace, EightRidersFinishALapOfHarbourTheSameWayForTheSameSeed) {
    std::vector<Finish> first = RaceHarbour(11);
    ASSERT_EQ(first.size(), 8u);
    for (const Finish& f : first) EXPECT_LT(f.time, 70) << f.name;  // a 1.6 km lap, from a standing start
    EXPECT_EQ(RaceHarbour(11), first);
}
