#pragma once

#include "platform/runtime/Component.h"
#include "racing/vehicle/Motorbike_Controller.h"
#include "racing/progress/Checkpoint.h"

#include <string>
#include <vector>

class Rigidbody;
class Transform;

namespace Tarvik {

/// A racer's shown names.
struct RacerDetails {
    std::string racerName;
    std::string vehicleName;
};

/// One racer's record: nodes, laps and checkpoints, the lap and race clocks, wrong-way and
/// overturn checks; it finishes the racer or knocks it out.
class Statistics : public Component {
public:
    RacerDetails racerDetails;
    int rank = 0;        ///< race position, 1 = first
    int lap = 0;         ///< current lap, 1-based
    int checkpoint = 0;  ///< time checkpoints passed
    std::string prevLapTime, bestLapTime;
    float lapTimeCounter = 0;    ///< s; the clock left in count-down races
    float totalTimeCounter = 0;  ///< s since the start
    float prevLapCounter = 0;    ///< s of the last lap (0 = none yet)
    float bestLapCounter = 0;    ///< s of the best lap (0 = none yet)
    float dotProduct = 0;
    float registerDistance = 20.0f;  ///< m within which a node counts as passed
    float reviveTimer = 0;       ///< s overturned or going the wrong way
    float wrongwayTimer = 0;     ///< s heading against the route
    Transform* lastPassedNode = nullptr;
    Transform* target = nullptr;  ///< the look-ahead point (set by the ProgressTracker)
    int currentNodeNumber = 0;
    std::vector<Transform*> path;
    std::vector<bool> passednodes;
    std::vector<Transform*> checkpoints;
    std::vector<bool> passedcheckpoints;
    bool finishedRace = false;
    bool knockedOut = false;
    bool goingWrongway = false;
    bool passedAllNodes = false;
    bool infiniteLaps = false;
    float speedRecord = 0;  ///< sum of speed-trap speeds
    float driftPoints = 0;  ///< drift score, ranks a drift race (written by a drift scorer)

    /// The racer's name (racerDetails.racerName).
    const std::string& racerName() const { return racerDetails.racerName; }
    /// True for the player's racer (tagged "Player").
    bool isPlayer() const;
    /// The lap clock as its text shows it ("mm:ss:hh", `FormatTime`).
    const std::string& currentLapTime() const;
    /// The race clock as its text shows it ("mm:ss:hh", `FormatTime`).
    const std::string& totalRaceTime() const;
    /// The total clock at the start of the current lap, in s.
    float lapStartTime() const { return lapStartTime_; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    /// Ends this racer's race (once).
    void FinishRace();
    /// Counts a completed lap.
    void NewLap();
    /// Counts a gate of `type` passed.
    void RegisterCheckpoint(CheckpointType type, float timeToAdd);
    /// Computer control drives this racer.
    void AIMode();
    /// The player's input drives this racer.
    void PlayerMode();
    /// Keeps the best lap, and the player's best lap of the track in the stored preferences.
    void CheckForBestTime();
    /// What a trigger means to this racer: the finish line or one of its gates.
    void EnterTrigger(GameObject& other);

private:
    bool racing() const { return !finishedRace && !knockedOut; }
    void SetupRoute();
    void KeepNodePositions();
    void RegisterNodes();
    void RunClocks(float seconds);
    void CheckWrongWay(float seconds);
    bool FacingAgainstRoute() const;
    void CheckRespawn(float seconds);
    void ShowInfo(const std::string& text, float seconds) const;
    void StoreBestLap(float seconds) const;
    void PassSpeedTrap();
    float lapStartTime_ = 0;
    // The route's nodes stand still through a race: their world positions, read once.
    std::vector<Vector3> nodePositions_;
    // The clocks' texts, written when read after their clock moved: most racers' are never shown.
    struct ClockText {
        std::string text;
        float clock = 0;  // the value `text` shows
        const std::string& Of(float value);
    };
    mutable ClockText lapText_, totalText_;
    Rigidbody* body_ = nullptr;
    Motorbike_Controller* bike_ = nullptr;  // this racer's bike, as of this Update
    Motorbike_Controller::Lookup bikeLookup_;
};

}  // namespace Tarvik
