/*
 * Takes a race from setup to result. Start applies the race type settings, lays out the route and
 * then spawns, since spawning needs the adjusted racer count and a usable route. Unless a starting
 * grid is shown, spawning starts the Countdown routine, which arms startCountdown; Update ticks
 * the numbers and StartRace sets raceStarted, which opens respawning and the elimination clock.
 * Knockouts and respawns share the knockedOut mark and the collision layers. EndRace acts once,
 * pays the reward and passes the position on, while its own routine shows the final panel later.
 */
#include "racing/race/RaceManager.h"

#include "career/StageManager.h"
#include "core/GuiManager.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Coroutine.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/Prefab.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/WaitForSeconds.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Resources.h"
#include "racing/progress/Checkpoint.h"
#include "racing/progress/ProgressTracker.h"
#include "racing/progress/RacerName.h"
#include "racing/progress/RacerPointer.h"
#include "racing/progress/RankManager.h"
#include "racing/progress/RouteNodes.h"
#include "racing/progress/Statistics.h"
#include "racing/progress/WaypointCircuit.h"
#include "racing/race/DataLoader.h"
#include "racing/race/PlayerData.h"
#include "racing/race/PolePosition.h"
#include "racing/race/RaceAudio.h"
#include "racing/race/RaceView.h"
#include "racing/race/RacerDrivers.h"
#include "racing/race/RouteMirror.h"
#include "racing/race/TimeTrialConfig.h"
#include "racing/track/TrackLayout.h"
#include "racing/vehicle/Motorbike_Controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fmt/format.h>

namespace Tarvik {

RaceManager* RaceManager::instance = nullptr;
EventHandler RaceManager::OnPause;

namespace {
// Both statics outlive a scene, so the reset also drops the pause handlers; otherwise OnPause
// could still call subscribers that are gone.
const bool registered = StaticState::Register([] {
    RaceManager::instance = nullptr;
    RaceManager::OnPause.Clear();
});

constexpr int kMaxLaps = 1000;
constexpr float kRespawnLift = 1.0f;  // m above the node

// Every racer carries a record and a tracker; templates without them get them here.
Statistics& EnsureRacerParts(GameObject& racer, const std::string& vehicleName) {
    // Parts and names already on the template are kept; what is missing or empty is filled in.
    // Calling this twice on one racer therefore adds nothing.
    auto* stats = racer.GetComponent<Statistics>();
    if (!stats) stats = racer.AddComponent<Statistics>();
    if (!racer.GetComponent<ProgressTracker>()) racer.AddComponent<ProgressTracker>();
    if (stats->racerDetails.vehicleName.empty()) stats->racerDetails.vehicleName = vehicleName;
    if (stats->racerDetails.racerName.empty())
        stats->racerDetails.racerName = DataLoader::ReplaceString(racer.name, "(Clone)");
    return *stats;
}

std::string Thousands(int amount) {
    // Widened before the sign is flipped, because the lowest int has no positive counterpart in
    // int.
    std::string digits = std::to_string(amount < 0 ? -static_cast<long long>(amount) : amount);
    std::string out = amount < 0 ? "-" : "";
    for (size_t k = 0; k < digits.size(); ++k) {
        // A comma goes in wherever the digits still to be written are a multiple of three: for
        // 12345 that is at k = 2, with three left, giving "12,345". The k > 0 test keeps "123"
        // from becoming ",123".
        if (k > 0 && (digits.size() - k) % 3 == 0) out.push_back(',');
        out.push_back(digits[k]);
    }
    return out;
}
}  // namespace

void RaceManager::Awake() {
    GuiManager::isFinished = false;
    instance = this;
    // Done in Awake so that it comes ahead of Start, which reads the race fields. Without a loader
    // the race still runs, on the values the scene holds.
    if (loadRacePreferences) {
        auto* loader = Object::FindObjectOfType<DataLoader>();
        if (!loader) Debug::LogWarning("Add a DataLoader component to your scene to load race preferences!");
        else loader->LoadRacePreferences();
    }
    ms = GetComponent<RouteMirror>();
}

void RaceManager::OnDestroy() {
    // Cleared only if it still points here: a manager that woke later has already taken the place
    // and must keep it.
    if (instance == this) instance = nullptr;
    // Leaving a paused race must not leave the next scene frozen.
    if (_raceState == RaceState::Paused) Time::setTimeScale(1.0f);
}

void RaceManager::Start() {
    ApplyRaceTypeSettings();
    // When the route is rejected nothing is spawned, and since spawning is what starts the
    // countdown, that does not begin either.
    if (ConfigureNodes()) SpawnRacers();
    goCamera = GameObject::Find("/Canvas/Race Panel/CameraButton");
}

// Has to run before Start, which reads these containers. The checkpoint clock can only be raised
// here: from the default 10 s, a track asking for 25 gives 25, while one asking for 6 leaves 10.
void RaceManager::UseTrack(const TrackLayout& track) {
    pathContainer = track.pathContainer;
    spawnpointContainer = track.spawnContainer;
    checkpointContainer = track.checkpointContainer;
    // The track knows how far its first gate lies: the default clock may not reach it.
    if (track.firstCheckpointSeconds > initialCheckpointTime) initialCheckpointTime = track.firstCheckpointSeconds;
}

void RaceManager::ApplyRaceTypeSettings() {
    switch (_raceType) {
        case RaceType::Circuit:
            timerType = TimerType::CountUp;
            // Without the key the scene's own lap count stands.
            if (PlayerPrefs::HasKey("Laps")) totalLaps = PlayerPrefs::GetInt("Laps");
            break;
        case RaceType::LapKnockout:
            // Two racers at least, so that the lap count below cannot fall to zero.
            totalRacers = std::max(totalRacers, 2);
            timerType = TimerType::CountUp;
            // One racer drops out per lap, so 4 racers need 3 laps. SpawnRacers works this out
            // again from the racers that were really created.
            totalLaps = totalRacers - 1;
            break;
        case RaceType::TimeTrial:
            enableReplay = showStartingGrid = false;
            timerType = TimerType::CountUp;
            totalRacers = 1;
            RaceAudio::Current().DelayMusicToAfterCountdown();
            break;
        case RaceType::SpeedTrap: break;
        case RaceType::Checkpoints: timerType = TimerType::CountDown; break;
        case RaceType::Elimination:
            totalRacers = std::max(totalRacers, 2);
            timerType = TimerType::CountDown;
            // Starts on a full interval, so nobody is eliminated as soon as the race begins.
            eliminationCounter = eliminationTime;
            break;
        case RaceType::Drift:
            totalRacers = 1;
            showStartingGrid = false;
            timerType = timeLimit ? TimerType::CountDown : TimerType::CountUp;
            break;
    }
}

bool RaceManager::ConfigureNodes() {
    if (ms) ms->Init();
    if (!pathContainer) {
        Debug::LogError("The race has no path container; no race is run");
        return false;
    }
    std::vector<Transform*> nodes = RouteNodes::Of(*pathContainer);
    if (nodes.size() < 2) {
        Debug::LogError("The route '{}' has {} node(s); a race needs at least two, so none is run",
                        pathContainer->name(), nodes.size());
        return false;
    }
    // Each node faces the next and the modulo closes the loop: of three nodes, the last one looks
    // at the first. Respawn copies a node's rotation, so a racer put back on a route node faces
    // along the route.
    for (size_t k = 0; k < nodes.size(); ++k) nodes[k]->LookAt(nodes[(k + 1) % nodes.size()]->position());
    auto* circuit = pathContainer->gameObject()->GetComponent<WaypointCircuit>();
    if (!circuit) circuit = pathContainer->gameObject()->AddComponent<WaypointCircuit>();
    // A circuit that brings two or more waypoints of its own keeps them. The list has to be
    // settled before the distances are cached, and raceDistance is read after that.
    if (circuit->waypointList.items.size() < 2) circuit->waypointList.items = nodes;
    circuit->CachePositionsAndDistances();
    raceDistance = circuit->Length();
    if (checkpointContainer) Checkpoint::MarkTrackGates(*checkpointContainer);
    return true;
}

void RaceManager::SpawnRacers() {
    if (!playerCar) {
        Debug::LogError("Please add a player vehicle!");
        return;
    }
    spawnpoints = spawnpointContainer ? RouteNodes::Of(*spawnpointContainer) : std::vector<Transform*>{};
    if (spawnpoints.empty()) {
        Debug::LogError("The track has no start positions below its spawn container; no race is run");
        return;
    }
    // Clamping comes first: the slot loop below indexes spawnpoints by racer number, and the start
    // rank is drawn against the clamped racer count.
    ClampRaceSettings();
    ChooseStartRank();
    // With too few templates to give each opponent its own, repeats are switched on, whatever was
    // configured. For 4 racers and 2 templates, 2 is less than 3, so both settings change;
    // otherwise the list would run dry and leave slots empty.
    if (static_cast<int>(opponentCars.size()) < totalRacers - 1) {
        _aiSpawnType = AISpawnType::Randomized;
        allowDuplicateRacers = true;
    }
    for (int slot = 0; slot < totalRacers; ++slot) {
        Transform* spawnpoint = spawnpoints[static_cast<size_t>(slot)];
        // Slots count from 0 and ranks from 1: start rank 4 is slot 3. The rank must lie within 1
        // to totalRacers, or no slot would go to the player.
        if (slot == playerStartRank - 1) SpawnPlayer(spawnpoint);
        else SpawnOpponent(spawnpoint);
    }
    // Counted from the scene and not taken from totalRacers, since a spawn can fail or find no
    // template left.
    int spawned = static_cast<int>(Object::FindObjectsOfType<Statistics>().size());
    // One lap fewer than the racers really on the grid, so the last lap leaves a winner.
    if (_raceType == RaceType::LapKnockout) totalLaps = std::max(1, spawned - 1);
    if (RankManager::instance) RankManager::instance->RefreshRacerCount();
    RaceView::Current().RebuildStandings();
    // Runs after all racers exist, because it finds them by their Statistics component.
    SetRacerPreferences();
    // With a starting grid the race state is left as it is and the countdown is not begun here.
    if (!showStartingGrid) StartCoroutine(Countdown(countdownDelay));
    else RaceView::Current().ShowStartingGridCamera();
}

void RaceManager::ClampRaceSettings() {
    // The order matters: the racer count is bounded by the start positions first, and the start
    // rank is then bounded by that result.
    totalRacers = DataLoader::SetValue(totalRacers, static_cast<int>(spawnpoints.size()));
    playerStartRank = DataLoader::SetValue(playerStartRank, totalRacers);
    totalLaps = DataLoader::SetValue(totalLaps, kMaxLaps);
}

void RaceManager::ChooseStartRank() {
    if (_playerSpawnPosition != PlayerSpawnPosition::Randomized) return;
    // Rank 1 is kept for the reward; without it the draw begins at 2.
    int rank = PolePosition::Rewarded() ? 1 : Random::Range(2, totalRacers);
    // With one racer the draw gives 2: the player must still get the one slot there is.
    playerStartRank = DataLoader::SetValue(rank, totalRacers);
}

void RaceManager::SpawnPlayer(Transform* spawnpoint) {
    Transform* start = _raceType == RaceType::TimeTrial && timeTrialStartPoint ? timeTrialStartPoint : spawnpoint;
    GameObject* player = Object::Instantiate(playerCar, start->position(), start->rotation());
    if (!player) return;
    player->tag = "Player";
    // The record and tracker are attached before the driver is enabled, so a driver that looks for
    // them on start finds them.
    EnsureRacerParts(*player, playerCar->name());
    RacerDrivers::Enable(RacerDrivers::player, *player);
    // The ghost, replay and drift scoring are not part of this game.
    if (_raceType == RaceType::TimeTrial && !player->GetComponent<TimeTrialConfig>())
        player->AddComponent<TimeTrialConfig>();
}

void RaceManager::SpawnOpponent(Transform* spawnpoint) {
    if (opponentCars.empty()) return;
    size_t pick = 0;
    if (_aiSpawnType == AISpawnType::Randomized)
        pick = static_cast<size_t>(Random::Range(0, static_cast<int>(opponentCars.size())));
    const Prefab* prefab = opponentCars[pick];
    // In Order mode pick stays 0, so erasing the front entry walks through the list from first to
    // last. In Randomized mode without duplicates, erasing keeps a template from being drawn
    // twice. The list shrinks as the grid fills, so it can't be used afterwards as the full set of
    // opponents.
    if (_aiSpawnType == AISpawnType::Order || !allowDuplicateRacers)
        opponentCars.erase(opponentCars.begin() + static_cast<std::ptrdiff_t>(pick));
    GameObject* opponent = Object::Instantiate(prefab, spawnpoint->position(), spawnpoint->rotation());
    if (!opponent) return;
    // Opponents may share a template with the player; left as "Player", this one would be taken
    // for the player by code that goes by the tag.
    if (opponent->CompareTag("Player")) opponent->tag = "Opponent";
    EnsureRacerParts(*opponent, prefab ? prefab->name() : "");
    RacerDrivers::Enable(RacerDrivers::opponent, *opponent);
}

void RaceManager::SetRacerPreferences() {
    // Names already in the list take priority; the asset is read only when there are none.
    if (opponentNamesList.empty()) LoadRacerNames();
    for (Statistics* racer : Object::FindObjectsOfType<Statistics>()) {
        GameObject* object = racer->gameObject();
        object->name = DataLoader::ReplaceString(object->name, "(Clone)");
        if (!racer->isPlayer()) {
            NameOpponent(*racer);
            continue;
        }
        if (assignPlayerName) racer->racerDetails.racerName = playerName;
        if (showRacerPointers && playerPointer) MarkRacer(*racer, playerPointer);
    }
}

void RaceManager::NameOpponent(Statistics& racer) {
    // A drawn name is removed, so it can't be given out again unless the list held it twice. Once
    // the names run out, the remaining opponents keep the name they got from EnsureRacerParts.
    if (assignAiRacerNames && !opponentNamesList.empty()) {
        auto pick = static_cast<size_t>(Random::Range(0, static_cast<int>(opponentNamesList.size())));
        racer.racerDetails.racerName = opponentNamesList[pick];
        opponentNamesList.erase(opponentNamesList.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    if (showRacerNames && racerName) {
        GameObject* label = Object::Instantiate(racerName);
        if (auto* name = label ? label->GetComponent<RacerName>() : nullptr) {
            // The target is set before Initialize, so the label already knows its racer when it
            // sets itself up.
            name->target = racer.transform();
            name->Initialize();
        }
    }
    if (showRacerPointers && opponentPointer) MarkRacer(racer, opponentPointer);
    Component* driver = RacerDrivers::Find(RacerDrivers::opponent, *racer.gameObject());
    // The driver or the difficulty hook may be absent; the opponent then keeps the difficulty it
    // came with.
    if (driver && RacerDrivers::setDifficulty) RacerDrivers::setDifficulty(*driver, aiDifficulty);
}

void RaceManager::MarkRacer(Statistics& racer, const Prefab* pointer) {
    GameObject* marker = Object::Instantiate(pointer);
    if (auto* follow = marker ? marker->GetComponent<RacerPointer>() : nullptr) follow->target = racer.transform();
}

void RaceManager::LoadRacerNames() {
    auto text = Resources::LoadText("RacerNames");
    if (!text) {
        Debug::LogError("Names not found! Please add a .txt file named 'RacerNames' with a list of names to /Resources folder.");
        return;
    }
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        // Files with Windows line ends leave a '\r' at the end of each line, which would otherwise
        // become part of the name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        opponentNamesList.push_back(line);
        // Steps over the newline. For "Ann\nBo\n" start goes 0, 4, 7 and the loop ends at size 7,
        // so a final newline adds no empty name.
        start = end + 1;
    }
}

Routine RaceManager::Countdown(float delay) {
    // A time trial leaves at once: for it, this routine neither switches the state nor arms the
    // numbers.
    if (_raceType == RaceType::TimeTrial) co_return;
    // The state is already Racing while the numbers still count down. Use raceStarted to tell
    // whether the bikes have been released.
    SwitchRaceState(RaceState::Racing);
    RaceView::Current().ActivatePlayerCamera();
    goCamera = GameObject::Find("/Canvas/Race Panel/CameraButton");
    RaceView::Current().InitCameraChoice(goCamera);
    RaceAudio::Current().StartMusic(MusicStart::BeforeCountdown);
    co_await WaitForSeconds(delay);
    // One above the first number, because TickCountdown lowers it before showing it. From 3 it is
    // set to 4: a second passes without a number, then 3, 2 and 1 appear.
    currentCountdownTime = countdownFrom + 1;
    startCountdown = true;
}

void RaceManager::Update() {
    // Ticked before the elimination check, so in the frame that starts the race the elimination
    // clock already runs.
    if (startCountdown) TickCountdown();
    if (_raceType == RaceType::Elimination && raceStarted && _raceState != RaceState::Complete)
        CalculateEliminationTime();
}

void RaceManager::TickCountdown() {
    countdownTimer -= Time::deltaTime();
    // Tested ahead of the step below, so the 0 reached in one frame turns into "GO!" in the next.
    // Clearing startCountdown first ensures that StartRace is called once per countdown.
    if (currentCountdownTime < 1) {
        startCountdown = false;
        RaceView::Current().SetCountdownText("GO!");
        RaceAudio::Current().PlayStart();
        StartRace();
        Invoke(&RaceManager::ClearCountdownText, 1.0f);
        return;
    }
    // Less than a hundredth of a second left counts as a finished step. The timer then restarts at
    // a full second, and any overshoot is dropped.
    if (countdownTimer >= 0.01f) return;
    --currentCountdownTime;
    countdownTimer = 1.0f;
    if (currentCountdownTime > 0) {
        RaceView::Current().SetCountdownText(std::to_string(currentCountdownTime));
        RaceAudio::Current().PlayCountdown();
    }
}

void RaceManager::ClearCountdownText() { RaceView::Current().SetCountdownText(""); }

void RaceManager::StartRace() {
    for (Motorbike_Controller* bike : Object::FindObjectsOfType<Motorbike_Controller>()) bike->controllable = true;
    // A snapshot of the racers at the start; CalculateEliminationTime only removes from it, so a
    // racer created later would not be counted.
    if (_raceType == RaceType::Elimination) eliminationList = Object::FindObjectsOfType<Statistics>();
    RaceAudio::Current().StartMusic(MusicStart::AfterCountdown);
    raceStarted = true;
}

void RaceManager::SwitchRaceState(RaceState state) {
    _raceState = state;
    RaceView::Current().ShowStatePanel(state);
}

void RaceManager::PauseRace() {
    // raceCompleted is tested because it is set at the finish, while the Complete state follows
    // three seconds later. Pausing in between would put the Paused state over a finished race.
    if (raceCompleted || _raceState == RaceState::StartingGrid) return;
    if (_raceState == RaceState::Paused) {
        SwitchRaceState(RaceState::Racing);
        Time::setTimeScale(1.0f);
        RaceAudio::Current().RestoreVolume();
        return;
    }
    SwitchRaceState(RaceState::Paused);
    // Handlers run after the state has become Paused but before time is stopped.
    NotifyPause();
    Time::setTimeScale(0.0f);
    RaceAudio::Current().Mute();
}

void RaceManager::CalculateEliminationTime() {
    eliminationCounter -= Time::deltaTime();
    if (eliminationCounter <= 0) {
        // Refilled whether or not somebody is knocked out, so the next elimination is a full
        // interval away.
        eliminationCounter = eliminationTime;
        // More than one racer must be left, so the clock can't knock out the last one.
        if (RankManager::instance && RankManager::instance->currentRacers > 1) KnockoutRacer(GetLastPlace());
    }
    // Pruned after the knockout, so a racer who went out in this frame is gone before the test for
    // a winner. With the player and one opponent left, knocking out the opponent leaves a list of
    // one and the player wins in the same frame.
    std::erase_if(eliminationList, [](Statistics* racer) { return !racer || racer->destroyed() || racer->knockedOut; });
    // The size is tested first because front() on an empty list is undefined.
    if (eliminationList.size() != 1 || !eliminationList.front()->isPlayer()) return;
    Statistics* player = eliminationList.front();
    // The player stays in the list after winning, so without this test a player already marked as
    // finished would finish again in later frames.
    if (player->finishedRace) return;
    player->rank = 1;  // the last one standing wins, whatever the half-second ranking last said
    player->FinishRace();
}

void RaceManager::KnockoutRacer(Statistics* racer) {
    if (!racer) return;
    // Marked before the rest, since a respawn still waiting reads this flag to decide whether the
    // racer may collide again, and the elimination list is pruned by it.
    racer->knockedOut = true;
    if (racer->isPlayer()) {
        SwitchRaceState(RaceState::KnockedOut);
        racer->AIMode();
        ShowKnockout();
    }
    if (showRaceInfoMessages) {
        const char* suffix = _raceType == RaceType::Elimination   ? " eliminated."
                             : _raceType == RaceType::LapKnockout ? " knocked out."
                                                                   : " timed out.";
        RaceView::Current().ShowRaceInfo(racer->racerName() + suffix, 2.0f, Color::white());
    }
    // The bike stays in the scene after a knockout, so it is moved to a layer of its own to keep
    // it out of the others' way.
    ChangeLayer(racer->transform(), "IgnoreCollision");
    if (RankManager::instance) RankManager::instance->RefreshRacerCount();
}

void RaceManager::ShowKnockout() {
    if (_raceType == RaceType::Elimination)
        RaceView::Current().SetFailPanel("ELIMINATED", "You were eliminated from the race.");
    else if (_raceType == RaceType::LapKnockout)
        RaceView::Current().SetFailPanel("KNOCKED OUT", "You were knocked out of the race.");
    else
        RaceView::Current().SetFailPanel("TIMED OUT", "You ran out of time.");
}

Statistics* RaceManager::GetLastPlace() const {
    RankManager* ranking = RankManager::instance;
    // Places are indexed from 0: with 4 racers still in, the last one is at 3.
    return ranking ? ranking->RacerAt(ranking->currentRacers - 1) : nullptr;
}

void RaceManager::EndRace(int rank) {
    // A second call must not pay the reward or report a position again.
    if (raceCompleted) return;
    StartCoroutine(EndRoutine());
    // Reward and result are handled right away and do not wait for the panel that EndRoutine
    // shows.
    raceCompleted = true;
    CalculateRaceRewards(rank);
    HandOverResult(rank);
}

Routine RaceManager::EndRoutine() {
    RaceView::Current().HideRacePanel();
    // During this wait _raceState keeps its earlier value, so code that must know whether the race
    // is over should look at raceCompleted.
    co_await WaitForSeconds(3.0f);
    SwitchRaceState(RaceState::Complete);
}

void RaceManager::HandOverResult(int position) {
    if (StageManager::isQuickRace) GuiManager::EndQuickRace(position);
    else GuiManager::EndGame(position);
}

void RaceManager::CalculateRaceRewards(int pos) {
    // A position beyond the reward table pays nothing: with three rows, 4th place returns here.
    // Position 1 reads row 0.
    if (pos < 1 || static_cast<int>(raceRewards.size()) < pos) return;
    const RaceRewards& row = raceRewards[static_cast<size_t>(pos - 1)];
    std::string text;
    if (row.currency > 0) {
        PlayerData::AddCurrency(row.currency);
        text += Thousands(row.currency) + "\n";
        Debug::Log("Reward Currency : " + std::to_string(row.currency));
    }
    for (const auto& [key, label] : {std::pair{row.vehicleUnlock, "Vehicle"}, std::pair{row.trackUnlock, "Track"}}) {
        // An unlock is granted and shown once, when its key is first written. A repeat win with
        // 1500 in currency and both keys present shows just "1,500".
        if (key.empty() || PlayerPrefs::HasKey(key)) continue;
        PlayerPrefs::SetInt(key, 1);
        text += key + "\n";
        Debug::Log(fmt::format("Reward {} : {}", label, key));
    }
    if (!text.empty()) RaceView::Current().ShowRewardText(text);
}

void RaceManager::RespawnRacer(Transform* racer, Transform* node, float ignoreCollisionTime) {
    if (!raceStarted || !racer || !node) return;
    // Run on the racer itself, so the wait ends with the racer if it goes first.
    Component* host = racer->gameObject()->GetComponent<Statistics>();
    // A racer without an active record can't carry the routine, so the manager runs it instead.
    if (!host || !host->isActiveAndEnabled()) host = this;
    host->StartCoroutine(Respawn(racer, node, ignoreCollisionTime));
}

Routine RaceManager::Respawn(Transform* racer, Transform* node, float ignoreCollisionTime) {
    if (!racer || !node) co_return;
    racer->setRotation(Quaternion::LookRotation(racer->forward(), Vector3::up()));
    if (auto* body = racer->gameObject()->GetComponent<Rigidbody>()) {
        // Speed and spin are cleared, or the racer would carry its old motion on from the new
        // spot.
        body->setVelocity(Vector3());
        body->setAngularVelocity(Vector3());
    }
    racer->setPosition(node->position() + Vector3::up() * kRespawnLift);
    racer->setRotation(node->rotation());
    // Collisions are off before the wait begins, because other racers may be passing through the
    // node at that moment.
    ChangeLayer(racer, "IgnoreCollision");
    co_await WaitForSeconds(ignoreCollisionTime);
    // A racer knocked out meanwhile stays clear of the field.
    auto* stats = racer->gameObject()->GetComponent<Statistics>();
    if (!stats || !stats->knockedOut) ChangeLayer(racer, "Default");
}

void RaceManager::DisableRacerInput(GameObject* racer) {
    if (!racer) return;
    // Both kinds of driver are switched off, so the caller need not know whether the racer is the
    // player or an opponent.
    RacerDrivers::Disable(RacerDrivers::player, *racer);
    RacerDrivers::Disable(RacerDrivers::opponent, *racer);
    if (auto* stats = racer->GetComponent<Statistics>(); stats && !stats->finishedRace) stats->finishedRace = true;
}

void RaceManager::ChangeLayer(Transform* racer, const std::string& layerName) {
    if (!racer) return;
    int layer = LayerMask::NameToLayer(layerName);
    // An unknown layer name changes nothing: the racer keeps the layer it had.
    if (layer < 0) {
        Debug::LogError("No collision layer named '{}'", layerName);
        return;
    }
    // Our physics takes a body's layer from the object that carries the Rigidbody: the
    // racer's root. Moving only its descendants would leave the body colliding.
    racer->gameObject()->layer = layer;
    for (Transform* part : RouteNodes::Of(*racer)) part->gameObject()->layer = layer;
}

namespace {
// "00" to "99" side by side: every clock shows three such pairs every frame.
constexpr std::array<char, 200> kDigitPairs = [] {
    // The pair for k sits at 2k and 2k + 1, so 37 is stored as '3' at 74 and '7' at 75.
    std::array<char, 200> pairs{};
    for (int k = 0; k < 100; ++k) {
        pairs[size_t(2 * k)] = static_cast<char>('0' + k / 10);
        pairs[size_t(2 * k + 1)] = static_cast<char>('0' + k % 10);
    }
    return pairs;
}();

// At least two digits, as "{:02}" writes them; `value` is never negative here.
char* PutTwoDigits(char* at, long long value) {
    // Writes no terminator and returns the position after the last digit, so calls can be chained.
    // The caller provides the room.
    if (value < 100) {  // nearly every clock: no digit loop
        const char* pair = &kDigitPairs[static_cast<size_t>(2 * value)];
        *at++ = pair[0];
        *at++ = pair[1];
        return at;
    }
    char digits[20];
    int count = 0;
    do {
        // Digits come out lowest first, 125 as 5, 2, 1, and are then written back in reverse.
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 20);
    if (count < 2) digits[count++] = '0';
    while (count > 0) *at++ = digits[--count];
    return at;
}
}  // namespace

std::string RaceManager::FormatTime(float time) {
    std::string text;
    FormatTime(time, text);
    return text;
}

void RaceManager::FormatTime(float time, std::string& text) {
    // A clock that ran past zero (or a broken value) reads as zero, not as garbage.
    if (!(time > 0)) time = 0;
    // Caps infinity and huge values before the casts below, which are undefined for numbers that
    // don't fit. At the cap the minutes take seven digits, so the text stays well inside the
    // buffer.
    time = std::min(time, 1.0e8f);
    // Fractions are cut, not rounded: 83.25 s gives 1 minute, 83 % 60 = 23 seconds and 8325 % 100
    // = 25 hundredths, so "01:23:25".
    long long minutes = static_cast<long long>(std::floor(time / 60.0f));
    long long seconds = static_cast<long long>(time) % 60;
    long long hundredths = static_cast<long long>(time * 100.0f) % 100;
    // Every clock is shown every frame: written by hand into the text's own storage.
    char buffer[64];
    char* at = PutTwoDigits(buffer, minutes);
    *at++ = ':';
    at = PutTwoDigits(at, seconds);
    *at++ = ':';
    at = PutTwoDigits(at, hundredths);
    // Eight characters up to 99 minutes; from 100 minutes the text is longer and is assigned anew
    // once.
    auto size = static_cast<size_t>(at - buffer);
    // Same length as the clock's text already there: overwrite it in place.
    if (text.size() == size) std::memcpy(text.data(), buffer, size);
    else text.assign(buffer, at);
}

}  // namespace Tarvik
