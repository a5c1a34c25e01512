#pragma once

#include "platform/runtime/Component.h"
#include "platform/services/GameServicesFacility.h"

#include <cstdint>
#include <string>

/// The gateway to game services: signs the player in at every launch, and passes reports
/// and screens on only while the player is signed in (others are dropped, not kept).
class GameServicesManager : public Component {
public:
    static GameServicesManager* instance;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// True while the player is signed in.
    bool IsInitialized() const;
    /// Signs in, unless already signed in.
    void Login();
    /// Signs out when signed in; always stores "GSLogin" = 0.
    void Logout();
    void ShowAchievements();
    /// Unlocks the achievement named `id`.
    void ReportAchievement(const std::string& id);
    /// Progress of achievement `id`, `percentage` 0..100.
    void ReportAchievement(const std::string& id, float percentage);
    /// Progress of achievement `id` given as a whole step.
    void ReportAchievementByStep(const std::string& id, std::int32_t step);
    void ShowLeaderboards();
    void ShowLeaderboards(const std::string& id);
    void ShowLeaderboards(const std::string& id, LeaderboardTimeScope tipeScope);
    /// Submits `score` to the leaderboard named `id`.
    void SubmitScore(const std::string& id, std::int32_t score);

private:
    void LoginSucceeded();
    void LoginFailed();
};
