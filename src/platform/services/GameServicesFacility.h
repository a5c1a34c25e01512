#pragma once

#include "platform/runtime/Event.h"

#include <cstdint>
#include <string>

/// The time span a leaderboard screen shows.
enum class LeaderboardTimeScope { Today, Week, AllTime };

/// Sign-in, achievements and leaderboards of the platform's game services.
class GameServicesFacility {
public:
    virtual ~GameServicesFacility() = default;

    /// Starts the facility's own sign-in; the outcome arrives as one of the two events.
    virtual void ManagedInitialization() = 0;
    /// True while the player is signed in.
    virtual bool IsInitialized() const = 0;
    virtual void SignOut() = 0;

    virtual void ShowAchievementsUI() = 0;
    /// Every leaderboard.
    virtual void ShowLeaderboardUI() = 0;
    /// One leaderboard by name.
    virtual void ShowLeaderboardUI(const std::string& leaderboardName) = 0;
    virtual void ShowLeaderboardUI(const std::string& leaderboardName, LeaderboardTimeScope scope) = 0;

    /// Unlocks the achievement named `name`.
    virtual void UnlockAchievement(const std::string& name) = 0;
    /// Progress of `name` in percent (0..100); 100 unlocks it.
    virtual void ReportAchievementProgress(const std::string& name, double progress) = 0;
    /// Submits `score` to the leaderboard named `leaderboardName`.
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardName) = 0;

    /// Raised when a sign-in succeeded (whichever facility is installed).
    static EventHandler OnUserLoginSucceeded;
    /// Raised when a sign-in failed or was cancelled.
    static EventHandler OnUserLoginFailed;
};
