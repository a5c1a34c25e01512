/*
 * Stands in for online game services with a local sign-in flag and a JSON record. The screens and
 * reports first pass Accepts, which drops them with a warning while signed out; the progress and
 * score queries skip that check. Access to the data goes through Record, which loads the file on
 * first use and again when its path changes. Reports change the record in memory and call Save
 * only when something was raised.
 */
#include "platform/services/DesktopGameServicesFacility.h"

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Debug.h"
#include "platform/services/GameServicesRecord.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/StorageError.h"

#include <algorithm>

std::string DesktopGameServicesFacility::FilePath() {
    return Application::persistentDataPath() + "/game_services.json";
}

void DesktopGameServicesFacility::ManagedInitialization() {
    if (!signedIn_) {
        signedIn_ = true;
        Debug::Log("game services: signed in as the local player");
    }
    // Raised on every call, even when already signed in, while the log message appears only on the
    // change.
    OnUserLoginSucceeded.Raise();
}

void DesktopGameServicesFacility::SignOut() {
    signedIn_ = false;
    Debug::Log("game services: signed out");
}

bool DesktopGameServicesFacility::Accepts(const char* what) const {
    if (!signedIn_) Debug::LogWarning("game services: {} ignored, not signed in", what);
    return signedIn_;
}

void DesktopGameServicesFacility::ShowAchievementsUI() {
    if (!Accepts("achievements screen")) return;
    Debug::Log("game services: achievements: {}", GameServicesRecord::DescribeAchievements(Record()));
}

void DesktopGameServicesFacility::ShowLeaderboardUI() {
    if (!Accepts("leaderboards screen")) return;
    Debug::Log("game services: leaderboards: {}", GameServicesRecord::DescribeLeaderboards(Record()));
}

void DesktopGameServicesFacility::ShowLeaderboardUI(const std::string& leaderboardName) {
    if (!Accepts("leaderboard screen")) return;
    Debug::Log("game services: leaderboard {}: best {}", leaderboardName, BestScore(leaderboardName));
}

void DesktopGameServicesFacility::ShowLeaderboardUI(const std::string& leaderboardName, LeaderboardTimeScope) {
    // One local player: every time span shows the same best score.
    ShowLeaderboardUI(leaderboardName);
}

void DesktopGameServicesFacility::UnlockAchievement(const std::string& name) {
    ReportAchievementProgress(name, 100.0);
}

void DesktopGameServicesFacility::ReportAchievementProgress(const std::string& name, double progress) {
    if (!Accepts("achievement report")) return;
    // Record runs first and sets loadedFrom_, the path Save writes to. A report that raises
    // nothing causes no write.
    if (GameServicesRecord::RaiseProgress(Record(), name, progress, DateTime::Now().ToIsoString())) Save();
}

void DesktopGameServicesFacility::ReportScore(std::int64_t score, const std::string& leaderboardName) {
    if (!Accepts("score report")) return;
    if (GameServicesRecord::RaiseBest(Record(), leaderboardName, score, DateTime::Now().ToIsoString())) Save();
}

double DesktopGameServicesFacility::AchievementProgress(const std::string& name) {
    return GameServicesRecord::Progress(Record(), name);
}

bool DesktopGameServicesFacility::AchievementUnlocked(const std::string& name) {
    // Only full progress counts: 99.9 is still locked.
    return AchievementProgress(name) >= 100.0;
}

std::int64_t DesktopGameServicesFacility::BestScore(const std::string& leaderboardName) {
    return GameServicesRecord::Best(Record(), leaderboardName);
}

nlohmann::json& DesktopGameServicesFacility::Record() {
    const std::string path = FilePath();
    // loadedFrom_ starts empty, so the first call loads too.
    if (path != loadedFrom_) Load(path);
    return record_;
}

void DesktopGameServicesFacility::Load(const std::string& path) {
    // Set before reading, so a failed load is not retried on each access; the empty record below
    // serves until the path changes.
    loadedFrom_ = path;
    // A block belongs to one file, so a new path starts without it.
    saveBlocked_ = false;
    record_ = GameServicesRecord::Empty();
    std::optional<std::string> text;
    try {
        text = FileStore::ReadText(path);
    } catch (const StorageError& error) {
        Debug::LogError("game services: cannot read {}: {}", path, error.reason());
        return;
    }
    // No text is not an error: the empty record stands and nothing is logged.
    if (!text) return;
    std::string why;
    if (auto parsed = GameServicesRecord::Parse(*text, why)) {
        record_ = std::move(*parsed);
        return;
    }
    // An empty result means the move failed. Saving is then blocked, and reports still update
    // record_ in memory.
    const std::string aside = GameServicesRecord::MoveAside(path);
    if (aside.empty()) {
        saveBlocked_ = true;  // never write over a file we could not keep a copy of
        Debug::LogError("game services: {} is unreadable ({}) and cannot be moved aside; "
                        "this session's results stay in memory", path, why);
        return;
    }
    Debug::LogError("game services: {} is unreadable ({}); kept as {}, starting a new record", path, why, aside);
}

void DesktopGameServicesFacility::Save() {
    if (saveBlocked_) return;
    try {
        // The whole record is written each time, so after a failed save the next successful one
        // also includes the earlier changes.
        FileStore::WriteAtomic(loadedFrom_, record_.dump(2) + "\n");
    } catch (const StorageError& error) {
        Debug::LogError("game services: cannot save {}: {}", loadedFrom_, error.reason());
    }
}
