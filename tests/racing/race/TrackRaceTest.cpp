/*
 * Rides one lap of a built track with the real bike, physics and race manager, then checks the
 * finish and the result event. The test registers the bikes, builds the track and writes the keys
 * before the race object wakes, as the race takes all of them in when it starts. A small component
 * then steers the spawned bike until it finishes or 400 simulated seconds have passed.
 */
#include "career/StageManager.h"
#include "core/GuiManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "racing/progress/RankManager.h"
#include "racing/progress/Statistics.h"
#include "racing/race/DataLoader.h"
#include "racing/race/RaceManager.h"
#include "racing/track/TrackBuilder.h"
#include "racing/track/TrackLayout.h"
#include "racing/vehicle/Motorbike_Controller.h"
#include "racing/vehicle/templates/BikeTemplates.h"

#include <gtest/gtest.h>


using namespace Tarvik;

namespace {

// Rides the player's bike towards its look-ahead point, as a steady rider would.
class FollowTheRoute : public Component {
public:
    void Update() override {
        auto* bike = GetComponent<Motorbike_Controller>();
        auto* stats = GetComponent<Statistics>();
        if (!bike || !stats || !stats->target) return;
        Vector3 ahead = transform()->InverseTransformPoint(stats->target->position());
        // In the bike's own space z points ahead and x to the right, so 0 is straight on. A point
        // 10 degrees to the right gives a steer input of 0.4, and from 25 degrees on the steering
        // is at full lock.
        float angle = Mathf::Atan2(ahead.x, ahead.z) * Mathf::Rad2Deg;
        bike->setSteerInput(Mathf::Clamp(angle / 25.0f, -1.0f, 1.0f));
        // In sharp turns the bike slows by easing the throttle alone; the brake stays off.
        bike->motorInput = Mathf::Abs(angle) > 30 ? 0.3f : 0.8f;
        bike->brakeInput = 0;
    }
};

}  // namespace

// The whole chain on a real circuit: the stage's keys, the player's bike by its key, the
// route and grid of the built track, physics triggers at the finish line and the result
// handed to the career.
TEST(TrackRace, APlayerAloneRidesOneLapOfARealCircuitAndTheQuickRaceEnds) {
    platform::testing::Sandbox sandbox;
    Resources::setRoot(REDLINE_ASSETS_DIR);
    BikeTemplates::Register();
    GameObject* track = TrackBuilder::Build("Harbour", REDLINE_ASSETS_DIR);
    ASSERT_NE(track, nullptr);
    PlayerPrefs::SetString("PlayerVehicle", "Storm");
    PlayerPrefs::SetString("RaceType", "Circuit");
    PlayerPrefs::SetString("AiDifficulty", "Easy");
    PlayerPrefs::SetInt("Opponents", 0);
    PlayerPrefs::SetInt("Laps", 1);
    StageManager::isQuickRace = true;
    std::vector<std::pair<int, int>> results;
    GuiManager::OnEndGame.Subscribe([&](int pos, int stars) { results.push_back({pos, stars}); });

    GameObject::Create("Loader")->AddComponent<DataLoader>();
    GameObject::Create("RankManager")->AddComponent<RankManager>();
    auto* object = GameObject::Create("RaceManager");
    // Kept inactive while the flag and the track are set, so that the manager does not start up
    // without them.
    object->SetActive(false);
    auto* race = object->AddComponent<RaceManager>();
    race->loadRacePreferences = true;
    race->UseTrack(*track->GetComponent<TrackLayout>());
    object->SetActive(true);
    PlayerLoop::Frame(0.02);

    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, "Storm");
    EXPECT_GT(race->raceDistance, 1500.0f);
    // The race spawns the bike, so the rider can be added only after the first frame.
    player->AddComponent<FollowTheRoute>();
    auto* stats = player->GetComponent<Statistics>();
    while (!stats->finishedRace && Time::time() < 400) PlayerLoop::Frame(0.02);
    ASSERT_TRUE(stats->finishedRace) << "lap " << stats->lap << ", node " << stats->currentNodeNumber << " of "
                                     << stats->path.size();
    EXPECT_EQ(stats->lap, 2);
    // Rules out a lap counted by merely crossing the line after the start.
    EXPECT_GT(stats->bestLapCounter, 20.0f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (std::pair{1, 3}));
}
