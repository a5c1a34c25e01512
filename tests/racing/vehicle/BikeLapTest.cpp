// A default bike, ridden by a careful route-following driver, laps every circuit in both
// directions: upright, on the road surface, through the finish line, in a sane time.
#include "RouteDriver.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/Time.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "racing/track/TrackBuilder.h"
#include "racing/track/TrackLayout.h"
#include "racing/vehicle/BikeData.h"
#include "racing/vehicle/templates/BikeTemplates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace bike_test {
namespace {

// Notes when the bike's body enters the finish trigger (s of game time).
class FinishWatch : public Component {
public:
    std::vector<float> crossings;
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject()->CompareTag("FinishLine")) crossings.push_back(static_cast<float>(Time::time()));
    }
};

// The deepest the body's origin can sit below the road with the suspension fully compressed:
// the template mounts the wheels 0.48 m up and their radius is 0.34 m.
constexpr float kBottomedOut = 0.48f - 0.34f;

struct Circuit {
    const char* name;
    float referenceLap;  // s: the track list's lap time for a racing pace
};
const Circuit kCircuits[] = {{"Harbour", 62},  {"Canyon", 78},     {"Forest", 92},
                             {"Docklands", 104}, {"Highlands", 122}, {"Summit", 140}};

// How far the body's origin sits above the road surface beside it (m); the road is never
// banked, so beside the bike is level with under it, and the bike's own body is not in the way.
float HeightOverRoad(const Transform& bike) {
    RaycastHit hit;
    Vector3 from = bike.position() + bike.right() * 0.6f + Vector3::up() * 3.0f;
    if (!Physics::Raycast(from, Vector3::down(), hit, 8.0f)) return -1e9f;
    return bike.position().y - hit.point.y;
}

// Names of what the wheels have rolled on.
void NoteSurfaces(const Tarvik::Motorbike_Controller& bike, std::set<std::string>& surfaces) {
    for (WheelCollider* wheel : {bike.frontWheelCollider, bike.rearWheelCollider}) {
        WheelHit hit;
        if (wheel->GetGroundHit(hit) && hit.collider) surfaces.insert(hit.collider->gameObject()->name);
    }
}

class BikeLap : public ::testing::TestWithParam<std::tuple<Circuit, bool>> {
protected:
    platform::testing::Sandbox sandbox;
    BikeLap() { Resources::setRoot(REDLINE_ASSETS_DIR); }
};

TEST_P(BikeLap, DefaultBikeLapsUprightOnTheRoad) {
    const auto [circuit, mirrored] = GetParam();
    auto* layout = Tarvik::TrackBuilder::Build(circuit.name, REDLINE_ASSETS_DIR)->GetComponent<Tarvik::TrackLayout>();
    layout->pathContainer->gameObject()->SetActive(!mirrored);
    layout->pathMirrorContainer->gameObject()->SetActive(mirrored);
    Transform* path = mirrored ? layout->pathMirrorContainer : layout->pathContainer;
    Transform* slot = (mirrored ? layout->spawnMirrorContainer : layout->spawnContainer)->GetChild(0);

    GameObject* root = Tarvik::BikeTemplates::Build("Bike", Tarvik::BikeData{}, true);
    root->transform()->setPosition(slot->position());
    root->transform()->setRotation(slot->rotation());
    auto* bike = root->GetComponent<Tarvik::Motorbike_Controller>();
    bike->controllable = true;
    auto* driver = root->AddComponent<RouteDriver>();
    driver->bike = bike;
    driver->Follow(path);
    auto* finish = root->AddComponent<FinishWatch>();

    const int lap = static_cast<int>(driver->nodes.size());
    const int start = driver->passed;
    float lowest = 1e9f, leastUp = 1, fastest = 0;
    int frames = 0;
    std::set<std::string> surfaces;
    // Done when the line is crossed a second time with the whole route behind the bike.
    while (!(finish->crossings.size() >= 2 && driver->passed - start >= lap - 2) && frames < 3 * 60 * 50) {
        PlayerLoop::Frame(0.02);
        ++frames;
        lowest = Mathf::Min(lowest, HeightOverRoad(*root->transform()));
        NoteSurfaces(*bike, surfaces);
        leastUp = Mathf::Min(leastUp, root->transform()->up().y);
        fastest = Mathf::Max(fastest, bike->currentSpeed());
    }
    const std::string what = std::string(circuit.name) + (mirrored ? " mirrored" : "");
    ASSERT_GE(finish->crossings.size(), 2u) << what << ": no lap after " << frames * 0.02f << " s, "
                                            << driver->passed - start << " of " << lap << " nodes";
    const float standing = finish->crossings.back();
    const float flying = standing - finish->crossings.front();
    std::printf("[ figures  ] %-20s lap %6.1f s from the grid (%5.1f s line to line), top %3.0f mph, lowest %.3f m\n",
                what.c_str(), standing, flying, fastest, lowest);
    EXPECT_GE(driver->passed - start, lap - 2) << what;  // the whole route, no short cut
    EXPECT_EQ(finish->crossings.size(), 2u) << what;
    EXPECT_GT(lowest, -kBottomedOut) << what << ": below the road";
    EXPECT_GT(leastUp, 0.94f) << what << ": tipped over";  // 20 degrees: well past the steepest grade
    for (const char* offTrack : {"Ground", "Barriers"}) EXPECT_EQ(surfaces.count(offTrack), 0u) << what << " " << offTrack;
    EXPECT_GT(standing, layout->lapLength / (bike->topSpeed / bike->unitFactor())) << what;
    EXPECT_LT(standing, circuit.referenceLap * 1.6f) << what;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Circuit, bool>>& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Mirror" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryCircuit, BikeLap, ::testing::Combine(::testing::ValuesIn(kCircuits), ::testing::Bool()),
                         CaseName);

}  // namespace
}  // namespace bike_test
