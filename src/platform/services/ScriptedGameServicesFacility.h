#pragma once

#include "platform/services/GameServicesFacility.h"

#include <string>
#include <vector>

/// Game services a test drives: sign-in waits until the test completes it, and every call
/// is recorded as a line ("unlock firstcar", "score stars 12", "show achievements", ...).
class ScriptedGameServicesFacility : public GameServicesFacility {
public:
    void ManagedInitialization() override;
    bool IsInitialized() const override { return signedIn; }
    void SignOut() override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    void ShowLeaderboardUI(const std::string& leaderboardName) override;
    void ShowLeaderboardUI(const std::string& leaderboardName, LeaderboardTimeScope scope) override;
    void UnlockAchievement(const std::string& name) override;
    void ReportAchievementProgress(const std::string& name, double progress) override;
    void ReportScore(std::int64_t score, const std::string& leaderboardName) override;

    /// Ends a pending sign-in with this outcome and raises the matching event.
    void CompleteSignIn(bool success);

    bool signedIn = false;
    int signInRequests = 0;
    std::vector<std::string> calls;
};
