/*
 * Runs one racer's race: its nodes, laps, clocks, checkpoints, wrong-way check and respawns. Start
 * prepares the route and the clock, and Update then advances the nodes, the clocks and the two
 * checks in that order. Trigger contacts drive the rest, from EnterTrigger through NewLap to
 * FinishRace. The two paths meet in `passedAllNodes`: RegisterNodes sets it, and the finish line
 * counts only while it is true. Node and wrong-way checks need `target`, the look-ahead point that
 * ProgressTracker supplies.
 */
#include "racing/progress/Statistics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Quaternion.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/PlayerPrefs.h"
#include "racing/progress/RankManager.h"
#include "racing/progress/RouteNodes.h"
#include "racing/race/RaceAudio.h"
#include "racing/race/RaceManager.h"
#include "racing/race/RaceView.h"
#include "racing/race/RacerDrivers.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <algorithm>
#include <cmath>

namespace Tarvik {

namespace {
constexpr float kWrongWaySpeed = 5.0f;      // m/s
constexpr float kWrongWayDelay = 1.0f;      // s
constexpr float kReviveDelay = 5.0f;        // s
constexpr float kRespawnGhostTime = 3.0f;   // s clear of other racers after a respawn

// The level-flight heading terms of a rotation's matrix, in double, as its Euler read-back takes
// them; false when it points too near straight up or down for those to give its heading.
bool HeadingTerms(const Quaternion& q, double& x, double& z) {
    double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    // x and z are the level parts of the rotation's forward direction, and the term tested below
    // is its vertical part. The 0.99 limit turns away directions steeper than about 82 degrees.
    x = 2 * (qx * qz + qw * qy);
    z = 1 - 2 * (qx * qx + qy * qy);
    return std::abs(2 * (qy * qz - qw * qx)) < 0.99;
}

// True when both headings are surely within a quarter turn of each other (then they are far
// from the half turn that counts as the wrong way, whatever the rounding of either).
bool FacingAlike(const Quaternion& a, const Quaternion& b) {
    double ax, az, bx, bz;
    if (!HeadingTerms(a, ax, az) || !HeadingTerms(b, bx, bz)) return false;
    // A positive dot product means less than a quarter turn apart. The small margin, scaled by the
    // lengths, keeps rounding from deciding a case near the quarter turn.
    return ax * bx + az * bz > 1e-6 * (ax * ax + az * az + bx * bx + bz * bz);
}

bool CountsIn(RaceType race, CheckpointType gate) {
    return (race == RaceType::SpeedTrap && gate == CheckpointType::Speedtrap) ||
           (race == RaceType::Checkpoints && gate == CheckpointType::TimeCheckpoint);
}
}  // namespace

bool Statistics::isPlayer() const { return CompareTag("Player"); }

void Statistics::Start() {
    RaceManager* race = RaceManager::instance;
    if (!race) {
        setEnabled(false);
        return;
    }
    SetupRoute();
    lap = 1;
    // In these race types the lap clock starts at the time allowed; `timerType` decides in
    // RunClocks which way it runs.
    if (race->_raceType == RaceType::Checkpoints) lapTimeCounter = race->initialCheckpointTime;
    if (race->_raceType == RaceType::Elimination) lapTimeCounter = race->eliminationTime;
    if (race->_raceType == RaceType::Drift && race->timeLimit) lapTimeCounter = race->driftTimeLimit;
    infiniteLaps = race->_raceType == RaceType::TimeTrial;
}

void Statistics::SetupRoute() {
    RaceManager* race = RaceManager::instance;
    path = race->pathContainer ? RouteNodes::Of(*race->pathContainer) : std::vector<Transform*>{};
    // The passed flags and the kept positions are indexed like `path`, so all three are rebuilt
    // together.
    passednodes.assign(path.size(), false);
    KeepNodePositions();
    // Gives a respawn a place to go before any node has been registered.
    lastPassedNode = path.empty() ? nullptr : path.front();
    checkpoints.clear();
    if (race->checkpointContainer) {
        // Gates that do not count in this race type are left out, and EnterTrigger ignores a gate
        // that is not in the list.
        for (Checkpoint* gate : race->checkpointContainer->GetComponentsInChildren<Checkpoint>(true))
            if (CountsIn(race->_raceType, gate->checkpointType)) checkpoints.push_back(gate->transform());
    }
    passedcheckpoints.assign(checkpoints.size(), false);
}

void Statistics::Update() {
    if (!RaceManager::instance) return;
    float seconds = Time::deltaTime();
    // Refreshed first, because the wrong-way and respawn checks below both use it.
    bike_ = bikeLookup_.Of(*transform());
    RegisterNodes();
    RunClocks(seconds);
    CheckWrongWay(seconds);
    CheckRespawn(seconds);
}

void Statistics::KeepNodePositions() {
    nodePositions_.clear();
    // Positions are copied, so a node moved later goes unnoticed until the copy is made again.
    for (const Transform* node : path) nodePositions_.push_back(node->position());
}

void Statistics::RegisterNodes() {
    if (path.empty() || !target) return;
    if (nodePositions_.size() != path.size()) KeepNodePositions();  // a route handed in from outside
    auto index = static_cast<size_t>(currentNodeNumber);
    // Only the next node due is tested, so nodes register strictly in order. The look-ahead point
    // is measured, not the racer itself.
    if (Vector3::Distance(target->position(), nodePositions_[index]) <= registerDistance) {
        passednodes[index] = true;
        // The look-ahead point reaches a node before the racer does, so the node before it is kept
        // as the respawn place: registering node 4 keeps node 3, and node 0 keeps the last one.
        lastPassedNode = index == 0 ? path.back() : path[index - 1];
        ++currentNodeNumber;
    }
    // As nodes register in order, the last flag speaks for all. Early nodes of the next lap may
    // register before the finish line, and NewLap may clear their flags without upsetting this.
    passedAllNodes = passednodes.back();
    if (currentNodeNumber >= static_cast<int>(path.size())) currentNodeNumber = 0;
}

void Statistics::RunClocks(float seconds) {
    RaceManager* race = RaceManager::instance;
    if (race->raceStarted && racing()) {
        if (race->timerType == TimerType::CountUp) {
            lapTimeCounter += seconds;
        } else {
            lapTimeCounter -= seconds;
            // Running out of time knocks the racer out of a checkpoints race but merely finishes a
            // drift race. In other race types nothing happens here.
            if (lapTimeCounter <= 0 && race->_raceType == RaceType::Checkpoints) {
                knockedOut = true;
                race->KnockoutRacer(this);
            } else if (lapTimeCounter <= 0 && race->_raceType == RaceType::Drift) {
                FinishRace();
            }
        }
        // The total counts up whichever way the lap clock runs, and NewLap measures laps by it.
        totalTimeCounter += seconds;
    }
}

const std::string& Statistics::currentLapTime() const { return lapText_.Of(lapTimeCounter); }

const std::string& Statistics::totalRaceTime() const { return totalText_.Of(totalTimeCounter); }

const std::string& Statistics::ClockText::Of(float value) {
    // Equal clocks (+0 and -0 included) always read alike, so an equal one keeps its text.
    if (text.empty() || value != clock) RaceManager::FormatTime(value, text);
    clock = value;
    return text;
}

void Statistics::CheckWrongWay(float seconds) {
    if (!target) return;
    // Reads the timer as the previous frame left it, so the flag rises and drops one frame after
    // the cause.
    goingWrongway = wrongwayTimer >= kWrongWayDelay;
    if (!body_) body_ = GetComponent<Rigidbody>();
    float speed = body_ ? body_->velocity().magnitude() : 0.0f;
    // One slow or rightly facing frame clears the timer, so the delay must pass unbroken. Without
    // a body the speed is 0 and the timer never starts.
    if (speed >= kWrongWaySpeed && FacingAgainstRoute()) wrongwayTimer += seconds;
    else wrongwayTimer = 0;
}

bool Statistics::FacingAgainstRoute() const {
    // Nearly always the racer plainly faces the route's way: neither heading need be read back.
    if (FacingAlike(transform()->rotation(), target->rotation())) return false;
    float heading = bike_ ? bike_->heading() : transform()->eulerAngleY();
    float difference = Mathf::Abs(target->eulerAngleY() - heading);
    // The difference is not wrapped: headings of 350 and 10 give 340, which is really 20 degrees
    // and falls outside the range, while 190 against 10 gives 180 and counts.
    return difference >= 120 && difference <= 230;
}

void Statistics::CheckRespawn(float seconds) {
    if (finishedRace && knockedOut) return;
    RaceManager* race = RaceManager::instance;
    // A racer's root: its own rotation is its world one, whose angles the bike keeps.
    bool overturned = false;
    if (!bike_ || transform()->parent()) {
        float roll = transform()->localEulerAngleZ();
        // Angles here run from 0 to 360, so the range means a lean of more than 80 degrees to
        // either side; 300 is 60 degrees the other way and still upright.
        overturned = roll > 80 && roll < 280;
    } else if (!bike_->SurelyUpright()) {
        float roll = bike_->poseAngles().z;
        overturned = roll > 80 && roll < 280;
    }
    // Either cause must last without a break, or the count starts over. Facing the wrong way takes
    // about 6 s in all: 1 s until the flag rises, then the 5 s here.
    if (!overturned && !(goingWrongway && race->forceWrongwayRespawn)) {
        reviveTimer = 0;
        return;
    }
    reviveTimer += seconds;
    if (reviveTimer >= kReviveDelay) {
        race->RespawnRacer(transform(), lastPassedNode, kRespawnGhostTime);
        reviveTimer = 0;
    }
}

void Statistics::OnTriggerEnter(Collider& other) { EnterTrigger(*other.gameObject()); }

void Statistics::EnterTrigger(GameObject& other) {
    // Crossing the line before the last node is registered counts no lap, and NewLap clears the
    // flag so that one crossing counts once. This comes before the gate check, so a gate on the
    // finish line counts towards the new lap.
    if ((other.CompareTag("FinishLine") || other.CompareTag("Finish")) && passedAllNodes) NewLap();
    auto* gate = other.GetComponent<Checkpoint>();
    if (!gate) return;
    auto found = std::find(checkpoints.begin(), checkpoints.end(), gate->transform());
    if (found == checkpoints.end()) return;
    auto index = static_cast<size_t>(found - checkpoints.begin());
    // A gate counts once per lap; NewLap clears these flags.
    if (passedcheckpoints[index]) return;
    passedcheckpoints[index] = true;
    RegisterCheckpoint(gate->checkpointType, gate->timeToAdd);
}

void Statistics::NewLap() {
    if (!racing()) return;
    RaceManager* race = RaceManager::instance;
    // Timed from the race clock: in count-down races the lap clock is the time left.
    prevLapCounter = totalTimeCounter - lapStartTime_;
    prevLapTime = RaceManager::FormatTime(prevLapCounter);
    CheckForBestTime();
    std::fill(passednodes.begin(), passednodes.end(), false);
    std::fill(passedcheckpoints.begin(), passedcheckpoints.end(), false);
    passedAllNodes = false;
    ++lap;
    if (!infiniteLaps) {
        // `lap` is already the lap now starting: with 3 laps, completing the 2nd announces the
        // final one, and completing the 3rd makes it 4 and ends the race.
        if (lap == race->totalLaps && isPlayer()) ShowInfo("Final Lap!", 2.0f);
        if (lap > race->totalLaps) FinishRace();
    }
    // A count-down clock carries its remaining time into the next lap.
    if (race->timerType != TimerType::CountDown) lapTimeCounter = 0;
    // Moved on only after the finished lap has been measured from the old start.
    lapStartTime_ = totalTimeCounter;
    RankManager* ranking = RankManager::instance;
    // Once the last but one of those still in completes a lap, last place is out: with 5 racing,
    // that is the racer ranked 4.
    if (race->_raceType == RaceType::LapKnockout && ranking && rank == ranking->currentRacers - 1)
        race->KnockoutRacer(race->GetLastPlace());
}

void Statistics::RegisterCheckpoint(CheckpointType type, float timeToAdd) {
    if (!racing()) return;
    if (type == CheckpointType::TimeCheckpoint) {
        ++checkpoint;
        // Every racer gets the time; the sound and message are for the player alone.
        lapTimeCounter += timeToAdd;
        if (!isPlayer()) return;
        RaceAudio::Current().PlayCheckpoint();
        ShowInfo("+ " + RaceManager::FormatTime(timeToAdd), 1.0f);
    } else if (RaceManager::instance->_raceType == RaceType::SpeedTrap) {
        PassSpeedTrap();
    }
}

void Statistics::PassSpeedTrap() {
    auto* bike = GetComponent<Motorbike_Controller>();
    float speed = bike ? bike->currentSpeed() : 0.0f;
    // Speeds add up over all traps passed, and this sum is what a speed-trap race ranks by.
    speedRecord += speed;
    if (!isPlayer()) return;
    RaceAudio::Current().PlaySpeedTrap();
    ShowInfo("+ " + std::to_string(Mathf::RoundToInt(speed)) + " mph", 1.0f);
}

void Statistics::CheckForBestTime() {
    if (prevLapCounter <= 0) return;  // a lap of no time is no lap to keep
    // Zero stands for no best lap yet.
    if (bestLapCounter == 0 || prevLapCounter < bestLapCounter) bestLapCounter = prevLapCounter;
    bestLapTime = RaceManager::FormatTime(bestLapCounter);
    if (isPlayer()) StoreBestLap(prevLapCounter);
}

void Statistics::StoreBestLap(float seconds) const {
    const std::string scene = SceneManager::GetActiveScene().name();
    const std::string secondsKey = "BestTimeFloat" + scene;
    // The record is kept per scene and compared as a number; an equal time does not replace it.
    // The formatted text is written along with the number so that the two agree.
    if (PlayerPrefs::HasKey(secondsKey) && seconds >= PlayerPrefs::GetFloat(secondsKey)) return;
    PlayerPrefs::SetFloat(secondsKey, seconds);
    PlayerPrefs::SetString("BestTime" + scene, RaceManager::FormatTime(seconds));
    ShowInfo("New best time!", 2.0f);
}

void Statistics::FinishRace() {
    if (finishedRace) return;
    // Set before the calls below, so that finishing again has no effect.
    finishedRace = true;
    RaceManager* race = RaceManager::instance;
    if (!race) return;
    if (isPlayer()) race->EndRace(rank);
    if (race->continueAfterFinish) AIMode();
    else race->DisableRacerInput(gameObject());
}

void Statistics::AIMode() {
    // The player's drivers go off before the opponent's come on, so that both sets do not steer at
    // once; PlayerMode does the reverse.
    RacerDrivers::Disable(RacerDrivers::player, *gameObject());
    RacerDrivers::Enable(RacerDrivers::opponent, *gameObject());
}

void Statistics::PlayerMode() {
    RacerDrivers::Disable(RacerDrivers::opponent, *gameObject());
    RacerDrivers::Enable(RacerDrivers::player, *gameObject());
}

void Statistics::ShowInfo(const std::string& text, float seconds) const {
    if (RaceManager::instance && RaceManager::instance->showRaceInfoMessages)
        RaceView::Current().ShowRaceInfo(text, seconds, Color::white());
}

}  // namespace Tarvik
