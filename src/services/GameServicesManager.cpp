/*
 * Stands between the game and the game-services facility. Start begins a sign-in, whose result
 * comes back through the facility's static login events; this component listens to them while it
 * is enabled. The show, report and submit methods ask IsInitialized first and do nothing when
 * signed out, so callers have only `instance` to test. The "GSLogin" preference is set to 1 by a
 * successful login and to 0 by Logout.
 */
#include "services/GameServicesManager.h"

#include "platform/runtime/StaticState.h"
#include "platform/services/Services.h"
#include "platform/storage/PlayerPrefs.h"

GameServicesManager* GameServicesManager::instance = nullptr;

namespace {
// Resets the static pointer, which would otherwise outlive the object it refers to.
const bool registered = StaticState::Register([] { GameServicesManager::instance = nullptr; });

// Looked up on each call, so the manager keeps no reference of its own to the service.
GameServicesFacility& Facility() { return Services::gameServices(); }
}  // namespace

void GameServicesManager::Awake() { instance = this; }

void GameServicesManager::OnEnable() {
    GameServicesFacility::OnUserLoginSucceeded.Subscribe(this, &GameServicesManager::LoginSucceeded);
    GameServicesFacility::OnUserLoginFailed.Subscribe(this, &GameServicesManager::LoginFailed);
}

void GameServicesManager::OnDisable() {
    GameServicesFacility::OnUserLoginSucceeded.Unsubscribe(this, &GameServicesManager::LoginSucceeded);
    GameServicesFacility::OnUserLoginFailed.Unsubscribe(this, &GameServicesManager::LoginFailed);
}

void GameServicesManager::Start() {
    DontDestroyOnLoad(this);
    // OnEnable has run before Start, so both login handlers are already subscribed when the result
    // arrives.
    Facility().ManagedInitialization();
}

void GameServicesManager::OnDestroy() {
    // Only the current manager clears the pointer; one that was replaced leaves its successor in
    // place.
    if (instance == this) instance = nullptr;
}

void GameServicesManager::LoginSucceeded() { PlayerPrefs::SetInt("GSLogin", 1); }

// A failed login leaves "GSLogin" at its former value.
void GameServicesManager::LoginFailed() {}

bool GameServicesManager::IsInitialized() const { return Facility().IsInitialized(); }

void GameServicesManager::Login() {
    if (!IsInitialized()) Facility().ManagedInitialization();
}

void GameServicesManager::Logout() {
    if (IsInitialized()) Facility().SignOut();
    PlayerPrefs::SetInt("GSLogin", 0);
}

void GameServicesManager::ShowAchievements() {
    if (IsInitialized()) Facility().ShowAchievementsUI();
}

void GameServicesManager::ReportAchievement(const std::string& id) {
    if (IsInitialized()) Facility().UnlockAchievement(id);
}

void GameServicesManager::ReportAchievement(const std::string& id, float percentage) {
    if (IsInitialized()) Facility().ReportAchievementProgress(id, percentage);
}

void GameServicesManager::ReportAchievementByStep(const std::string& id, std::int32_t step) {
    if (IsInitialized()) Facility().ReportAchievementProgress(id, static_cast<double>(step));
}

void GameServicesManager::ShowLeaderboards() {
    if (IsInitialized()) Facility().ShowLeaderboardUI();
}

void GameServicesManager::ShowLeaderboards(const std::string& id) {
    if (IsInitialized()) Facility().ShowLeaderboardUI(id);
}

void GameServicesManager::ShowLeaderboards(const std::string& id, LeaderboardTimeScope tipeScope) {
    if (IsInitialized()) Facility().ShowLeaderboardUI(id, tipeScope);
}

void GameServicesManager::SubmitScore(const std::string& id, std::int32_t score) {
    // The facility takes a 64-bit score, and takes it before the id, the reverse of this method's
    // order.
    if (IsInitialized()) Facility().ReportScore(static_cast<std::int64_t>(score), id);
}
