/*
 * Runs whole races in tests, with riders moved by formula instead of physics. MakeRace lays out a
 * circular track, registers bike prefabs and wakes a RaceManager; Frames and RunUntil then step
 * the player loop, in which each CircleRider advances and reports the lines it crosses to its
 * Statistics. Two spies record what the race shows and plays. Speeds and gates must be set before
 * MakeRace, and a test with gates calls BuildTrack, then AddGate, then MakeRace.
 */
#pragma once

#include "platform/runtime/Coroutine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/PlayerLoop.h"
#include "platform/runtime/PrefabRegistry.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/Resources.h"
#include "platform/testing/Sandbox.h"
#include "racing/progress/Checkpoint.h"
#include "racing/progress/ProgressTracker.h"
#include "racing/progress/RankManager.h"
#include "racing/progress/Statistics.h"
#include "racing/race/RaceAudio.h"
#include "racing/race/RaceManager.h"
#include "racing/race/DataLoader.h"
#include "racing/race/RaceView.h"
#include "racing/race/TimeTrialConfig.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace race_test {

// The test track: a circle of `radius` m round the origin, driven with the angle growing
// (clockwise seen from above); the finish line at angle 0, the grid behind it.
struct Circle {
    static constexpr float radius = 100.0f;
    // Angle 0 gives (0, 0, 100) and a quarter turn (100, 0, 0). A positive offset lies outside the
    // circle: At(0, 3) is (0, 0, 103).
    static Vector3 At(float angle, float offset = 0) {
        float r = radius + offset;
        return {r * Mathf::Sin(angle), 0.0f, r * Mathf::Cos(angle)};
    }
    // The direction is the derivative of At by the angle, so it is the tangent in the riding
    // direction: +X at the finish line.
    static Quaternion Facing(float angle) {
        return Quaternion::LookRotation({Mathf::Cos(angle), 0.0f, -Mathf::Sin(angle)});
    }
    static float Length() { return 2.0f * Mathf::PI * radius; }
};

// Drives a racer round the circle at `speed` m/s once the race has started, and crosses
// the finish line and the gates as a trigger would report them.
class CircleRider : public Component {
public:
    float speed = 30.0f;
    // A bike with a TimeTrialConfig moves before the start even when this is false.
    bool rideBeforeStart = false;
    GameObject* finishLine = nullptr;
    std::vector<std::pair<float, GameObject*>> gates;  // angle, gate
    // In radians and never wrapped back to one turn, since Crossed tells laps apart by the whole
    // turns in it.
    float angle = 0;
    float trapSpeed = -1;  // when set, the speed the bike's speedometer reads at the gates
    int crossings = 0;     // of the finish line

    void Start() override {
        Vector3 p = transform()->position();
        // x comes first because At puts the sine on x. The result lies within half a turn of 0, so
        // a slot far behind the line can read as 3.0; taking off a turn makes it -3.28, and the
        // first crossing of the line is still ahead.
        angle = Mathf::Atan2(p.x, p.z);
        if (angle > 0) angle -= 2.0f * Mathf::PI;  // the grid is behind the line
    }
    void Update() override {
        auto* race = Tarvik::RaceManager::instance;
        if (!race || (!race->raceStarted && !rideBeforeStart && !GetComponent<Tarvik::TimeTrialConfig>())) return;
        float before = angle;
        // Metres along the arc divided by the radius give radians: 30 m/s over 1/30 s is 1 m, or
        // 0.01.
        angle += speed * Time::deltaTime() / Circle::radius;
        transform()->setPosition(Circle::At(angle));
        transform()->setRotation(Circle::Facing(angle));
        auto* stats = GetComponent<Tarvik::Statistics>();
        if (!stats) return;
        // Set before the gates are reported below, so that a speed trap entered in this frame
        // finds the reading. Zero is a valid reading; only a negative value leaves the speedometer
        // alone.
        if (auto* bike = GetComponent<Tarvik::Motorbike_Controller>(); bike && trapSpeed >= 0)
            bike->setCurrentSpeed(trapSpeed);
        if (Crossed(before, angle, 0) && finishLine) {
            ++crossings;
            stats->EnterTrigger(*finishLine);
            if (auto* trial = GetComponent<Tarvik::TimeTrialConfig>()) trial->EnterTrigger(*finishLine);
        }
        for (auto& [at, gate] : gates)
            if (Crossed(before, angle, at)) stats->EnterTrigger(*gate);
    }
    // Compares the whole turns completed past `at` before and after the step. For a line at 0,
    // going from -0.005 to 0.005 changes the floor from -1 to 0 and counts. Landing exactly on the
    // line counts too, and the next step from there does not count again. A gate at 1.57 is met
    // again at 7.85, one turn later.
    static bool Crossed(float from, float to, float at) {
        float turn = 2.0f * Mathf::PI;
        return Mathf::FloorToInt((from - at) / turn) != Mathf::FloorToInt((to - at) / turn);
    }
};

// Records what the race shows.
struct ViewSpy : Tarvik::RaceView {
    struct Shown {
        float time;
        std::string text;
    };
    std::vector<Shown> countdown, info;
    std::vector<Tarvik::RaceState> panels;
    // Each keeps only the latest text, while the lists above keep everything in order.
    std::string failTitle, failReason, reward;
    void SetCountdownText(const std::string& text) override { countdown.push_back({Time::time(), text}); }
    void ShowRaceInfo(const std::string& text, float, const Color&) override { info.push_back({Time::time(), text}); }
    void ShowStatePanel(Tarvik::RaceState state) override { panels.push_back(state); }
    void SetFailPanel(const std::string& title, const std::string& reason) override {
        failTitle = title;
        failReason = reason;
    }
    void ShowRewardText(const std::string& text) override { reward = text; }
    // Matches a whole text shown at any time since the race was made, and looks only at race info,
    // not at the countdown.
    bool Showed(const std::string& text) const {
        for (const auto& s : info)
            if (s.text == text) return true;
        return false;
    }
};

struct AudioSpy : Tarvik::RaceAudio {
    int countdowns = 0, starts = 0, checkpoints = 0, mutes = 0, restores = 0;
    void PlayCountdown() override { ++countdowns; }
    void PlayStart() override { ++starts; }
    void PlayCheckpoint() override { ++checkpoints; }
    void Mute() override { ++mutes; }
    void RestoreVolume() override { ++restores; }
};

class RaceTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the other members and destroyed after them.
    platform::testing::Sandbox sandbox;
    ViewSpy view;
    AudioSpy audio;
    Tarvik::RaceManager* race = nullptr;
    Transform* path = nullptr;
    Transform* grid = nullptr;
    Transform* gates = nullptr;
    GameObject* finishLine = nullptr;
    std::vector<float> opponentSpeeds = {28, 26, 24, 22, 20, 18, 16};
    float playerSpeed = 30;
    std::vector<std::pair<float, GameObject*>> gateAngles;

    RaceTest() {
        Resources::setRoot(REDLINE_ASSETS_DIR);
        Tarvik::RaceView::Install(&view);
        Tarvik::RaceAudio::Install(&audio);
    }
    ~RaceTest() override {
        // The spies are destroyed before the sandbox, so they are uninstalled here; otherwise the
        // race would be left with pointers to dead objects while the sandbox goes down.
        Tarvik::RaceView::Install(nullptr);
        Tarvik::RaceAudio::Install(nullptr);
    }

    // Route nodes every ~15.7 m, `slots` start positions in two staggered columns.
    void BuildTrack(int nodes = 40, int slots = 8) {
        path = GameObject::Create("Path")->transform();
        for (int k = 0; k < nodes; ++k) {
            auto* node = GameObject::Create("Node " + std::to_string(k), path)->transform();
            // Node 0 lies at angle 0, on the finish line.
            node->setPosition(Circle::At(2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(nodes)));
        }
        grid = GameObject::Create("Spawnpoints")->transform();
        for (int s = 0; s < slots; ++s) {
            // Slot 1 is 8 m behind the line and each further slot 8 m more, so slot 8 is 64 m
            // back. Columns alternate 3 m inside and 3 m outside the circle.
            float angle = -(8.0f + 8.0f * static_cast<float>(s)) / Circle::radius;
            auto* slot = GameObject::Create("Slot " + std::to_string(s + 1), grid)->transform();
            slot->setPosition(Circle::At(angle, s % 2 == 0 ? -3.0f : 3.0f));
            slot->setRotation(Circle::Facing(angle));
        }
        finishLine = GameObject::Create("Finish");
        finishLine->tag = "FinishLine";
        gates = GameObject::Create("Checkpoints")->transform();
    }

    GameObject* AddGate(float lapFraction, Tarvik::CheckpointType type, float timeToAdd = 10) {
        auto* gate = GameObject::Create("Gate", gates);
        auto* checkpoint = gate->AddComponent<Tarvik::Checkpoint>();
        checkpoint->checkpointType = type;
        checkpoint->timeToAdd = timeToAdd;
        // Riders meet the gate by this angle alone, so the object is never given a position. A
        // fraction of 0.25 is a quarter turn past the finish line.
        gateAngles.push_back({2.0f * Mathf::PI * lapFraction, gate});
        return gate;
    }

    std::vector<float> trapSpeeds;  // per racer, player first; empty: no speedometer

    void RegisterRider(const std::string& path, float speed, const std::string& tag, size_t index) {
        // Speed, tag and index are copied, but trapSpeeds, finishLine and gateAngles are read
        // through `this` whenever a bike is made, so the function must not run after the fixture
        // is gone. Here `path` is the prefab's name, not the track member.
        PrefabRegistry::Register(path, [this, speed, tag, index] {
            auto* bike = GameObject::Create("Bike");
            bike->tag = tag;
            GameObject::Create("Body", bike->transform());
            auto* rider = bike->AddComponent<CircleRider>();
            rider->speed = speed;
            if (index < trapSpeeds.size()) {
                // Only its speedometer: the rider moves the bike.
                bike->AddComponent<Tarvik::Motorbike_Controller>()->setEnabled(false);
                rider->trapSpeed = trapSpeeds[index];
            }
            rider->finishLine = finishLine;
            rider->gates = gateAngles;
            return bike;
        });
    }

    // A race scene: track, ranking and race manager set by `configure` before its first frame.
    void MakeRace(const std::function<void(Tarvik::RaceManager&)>& configure = {}) {
        // A test that has built its own track, for instance to add gates, keeps it.
        if (!path) BuildTrack();
        RegisterRider("PlayerVehicles/TestBike", playerSpeed, "Player", 0);
        GameObject::Create("RankManager")->AddComponent<Tarvik::RankManager>();
        auto* object = GameObject::Create("RaceManager");
        object->SetActive(false);  // configured before it wakes, as a scene's layout would be
        race = object->AddComponent<Tarvik::RaceManager>();
        race->pathContainer = path;
        race->spawnpointContainer = grid;
        race->checkpointContainer = gates;
        race->playerCar = PrefabRegistry::Find("PlayerVehicles/TestBike");
        for (size_t k = 0; k < opponentSpeeds.size(); ++k) {
            std::string name = "OpponentVehicles/Rival" + std::to_string(k);
            // Index 0 in trapSpeeds is the player's, so opponent k takes entry k + 1.
            RegisterRider(name, opponentSpeeds[k], "Opponent", k + 1);
            race->opponentCars.push_back(PrefabRegistry::Find(name));
        }
        race->_aiSpawnType = Tarvik::AISpawnType::Order;
        // Runs after the defaults above, so a test can replace any of them while the manager is
        // still inactive.
        if (configure) configure(*race);
        object->SetActive(true);
        Frames(1);  // the race starts: route, grid, countdown
    }

    // At the default step 30 frames make one second of game time.
    void Frames(int count, double seconds = 1.0 / 30.0) {
        for (int k = 0; k < count; ++k) PlayerLoop::Frame(seconds);
    }
    // Steps 1/30 s frames until `done` or `limit` s of game time; true when done.
    bool RunUntil(const std::function<bool()>& done, float limit) {
        float end = Time::time() + limit;
        while (!done() && Time::time() < end) PlayerLoop::Frame(1.0 / 30.0);
        // The condition is asked again here after ending the loop, so `done` must give the same
        // answer when repeated. If it holds from the start, no frame is run.
        return done();
    }

    // Searches afresh on each call and gives null before MakeRace has put a player on the track.
    Tarvik::Statistics* Player() const {
        auto* player = GameObject::FindWithTag("Player");
        return player ? player->GetComponent<Tarvik::Statistics>() : nullptr;
    }
    static std::vector<Tarvik::Statistics*> Racers() { return Object::FindObjectsOfType<Tarvik::Statistics>(); }
    static int Count(const std::function<bool(const Tarvik::Statistics&)>& match) {
        int n = 0;
        for (auto* racer : Racers()) n += match(*racer) ? 1 : 0;
        return n;
    }
};

}  // namespace race_test
