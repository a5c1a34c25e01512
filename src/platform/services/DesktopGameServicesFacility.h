#pragma once

#include "platform/services/GameServicesFacility.h"

#include <nlohmann/json.hpp>

#include <string>

/// Game services kept on this computer: sign-in always succeeds for the local player, and
/// achievements and leaderboards live in game_services.json in the data folder (replaced
/// whole on every change, never half-written). A file that cannot be read is moved aside
/// with a message and the record starts afresh; nothing is deleted.
class DesktopGameServicesFacility : public GameServicesFacility {
public:
    void ManagedInitialization() override;
    bool IsInitialized() const override { return signedIn_; }
    void SignOut() override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    void ShowLeaderboardUI(const std::string& leaderboardName) override;
    void ShowLeaderboardUI(const std::string& leaderboardName, LeaderboardTimeScope scope) override;
    void UnlockAchievement(const std::string& name) override;
    void ReportAchievementProgress(const std::string& name, double progress) override;
    void ReportScore(std::int64_t score, const std::string& leaderboardName) override;

    /// Progress of an achievement in percent (0 when never reported).
    double AchievementProgress(const std::string& name);
    bool AchievementUnlocked(const std::string& name);
    /// The best score on a leaderboard; -1 when none was submitted.
    std::int64_t BestScore(const std::string& leaderboardName);

    /// The record file in the current data folder.
    static std::string FilePath();

private:
    nlohmann::json& Record();
    void Load(const std::string& path);
    void Save();
    bool Accepts(const char* what) const;

    nlohmann::json record_;
    std::string loadedFrom_;  // the file record_ came from; reloaded when the data folder moves
    bool saveBlocked_ = false;
    bool signedIn_ = false;
};
