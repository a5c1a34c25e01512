#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Routine.h"
#include "racing/race/AiDifficulty.h"
#include "racing/race/RaceRewards.h"
#include "racing/race/RaceType.h"

#include <string>
#include <vector>

class GameObject;
class Prefab;
class Transform;

namespace Tarvik {

class RouteMirror;
class Statistics;
class TrackLayout;

/// Runs one race in a race scene: reads the race configuration, lays out the route, spawns
/// and names the racers, counts down, starts, pauses, runs the elimination clock, knocks
/// racers out and hands the player's final position to the career.
class RaceManager : public Component {
public:
    /// The scene's race manager; null when none.
    static RaceManager* instance;
    /// Raised when the race is paused.
    static EventHandler OnPause;

    AiDifficulty aiDifficulty = AiDifficulty::Custom;
    RaceType _raceType = RaceType::Circuit;
    RaceState _raceState = RaceState::StartingGrid;
    PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
    AISpawnType _aiSpawnType = AISpawnType::Randomized;
    TimerType timerType = TimerType::CountUp;
    int totalLaps = 3;
    int totalRacers = 4;
    int playerStartRank = 4;
    int countdownFrom = 3;
    int currentCountdownTime = 0;   ///< runtime
    float raceDistance = 0;         ///< runtime: one lap in m
    float countdownDelay = 3.0f;    ///< s from the countdown's start to its first tick
    float countdownTimer = 1.0f;    ///< runtime: s left in this countdown step
    float initialCheckpointTime = 10.0f;  ///< s on the clock at the start of a checkpoints race
    float driftTimeLimit = 60.0f;   ///< s of a timed drift race
    float eliminationTime = 30.0f;  ///< s between eliminations
    float eliminationCounter = 0;   ///< runtime: s to the next elimination
    float ghostAlpha = 0.3f;
    float goldDriftPoints = 10000, silverDriftPoints = 5000, bronzeDriftPoints = 1000;
    Transform* pathContainer = nullptr;
    Transform* spawnpointContainer = nullptr;
    Transform* checkpointContainer = nullptr;
    Transform* timeTrialStartPoint = nullptr;
    const Prefab* playerCar = nullptr;
    const Prefab* playerPointer = nullptr;
    const Prefab* opponentPointer = nullptr;
    const Prefab* racerName = nullptr;
    GameObject* activeGhostCar = nullptr;
    std::vector<const Prefab*> opponentCars;
    std::vector<Transform*> spawnpoints;   ///< runtime
    std::vector<RaceRewards> raceRewards;  ///< index 0 = 1st
    std::vector<std::string> opponentNamesList;  ///< runtime: names not yet given out
    std::vector<Statistics*> eliminationList;    ///< runtime: racers still in an elimination race
    std::string playerName = "You";
    bool startCountdown = false;  ///< runtime
    bool continueAfterFinish = true;
    bool showRacerNames = true;
    bool showRacerPointers = true;
    bool showRaceInfoMessages = true;
    bool forceWrongwayRespawn = false;
    bool raceStarted = false;    ///< runtime
    bool raceCompleted = false;  ///< runtime
    bool loadRacePreferences = false;
    bool allowDuplicateRacers = false;
    bool assignAiRacerNames = true;
    bool assignPlayerName = true;
    bool enableGhostVehicle = true;
    bool useGhostMaterial = false;
    bool enableReplay = true;
    bool autoStartReplay = false;
    bool showStartingGrid = false;
    bool timeTrialAutoDrive = true;
    bool penalties = true;
    bool timeLimit = false;
    GameObject* goCamera = nullptr;  ///< runtime: the in-race camera button
    RouteMirror* ms = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Stores the state and shows its panel.
    void SwitchRaceState(RaceState state);
    /// Toggles between Paused and Racing (not on the grid, not after the finish).
    void PauseRace();
    /// Raises OnPause.
    static void NotifyPause() { OnPause.Raise(); }
    /// The pre-race countdown; ends with StartRace.
    Routine Countdown(float delay);
    /// Releases the bikes and starts the clocks.
    void StartRace();
    /// Ends the player's race at its 1-based final position.
    void EndRace(int rank);
    /// Pays the reward row of position `pos` (1-based).
    void CalculateRaceRewards(int pos);
    /// Takes a racer out of the race.
    void KnockoutRacer(Statistics* racer);
    /// The last of the racers still racing; null when none.
    Statistics* GetLastPlace() const;
    /// Puts a racer back on the route at `node`, clear of other racers for
    /// `ignoreCollisionTime` s; nothing before the race has started.
    void RespawnRacer(Transform* racer, Transform* node, float ignoreCollisionTime);
    /// The routine behind RespawnRacer (started on the racer when it has a record).
    static Routine Respawn(Transform* racer, Transform* node, float ignoreCollisionTime);
    /// Takes the racer's driver away and marks it finished.
    void DisableRacerInput(GameObject* racer);
    /// Moves `racer` and every descendant to the collision layer `layerName`.
    static void ChangeLayer(Transform* racer, const std::string& layerName);
    /// "mm:ss:hh" (minutes, seconds, hundredths) of `time` seconds.
    static std::string FormatTime(float time);
    /// The same text written into `text` (no allocation once it has room).
    static void FormatTime(float time, std::string& text);
    /// Runs the elimination clock by one frame.
    void CalculateEliminationTime();

    /// Races on a built track: its route, start grid and gates.
    void UseTrack(const TrackLayout& track);
    /// Adjusts the settings to the race type (before the route and the racers).
    void ApplyRaceTypeSettings();
    /// Lays out the route; false (logged) when it is no route to race.
    bool ConfigureNodes();
    /// Places the player's bike and the opponents on the grid and starts the countdown.
    void SpawnRacers();
    /// Names the racers, adds their labels and markers, hands opponents their difficulty.
    void SetRacerPreferences();
    /// Fills `opponentNamesList` from the "RacerNames" asset.
    void LoadRacerNames();

private:
    void ClampRaceSettings();
    void ChooseStartRank();
    void SpawnOpponent(Transform* spawnpoint);
    void SpawnPlayer(Transform* spawnpoint);
    void TickCountdown();
    void ClearCountdownText();
    Routine EndRoutine();
    void ShowKnockout();
    void HandOverResult(int position);
    void NameOpponent(Statistics& racer);
    void MarkRacer(Statistics& racer, const Prefab* pointer);
};

}  // namespace Tarvik
