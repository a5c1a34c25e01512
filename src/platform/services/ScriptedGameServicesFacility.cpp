/*
 * Writes down what it is asked to do and leaves the sign-in outcome to its caller.
 * ManagedInitialization only counts the request; CompleteSignIn later sets the flag and raises one
 * of the two static events of the base class. The other requests each add one line to `calls`, in
 * the order made, and none of them checks for a sign-in first.
 */
#include "platform/services/ScriptedGameServicesFacility.h"

#include <fmt/format.h>

void ScriptedGameServicesFacility::ManagedInitialization() { ++signInRequests; }

void ScriptedGameServicesFacility::SignOut() {
    signedIn = false;
    calls.push_back("sign out");
}

void ScriptedGameServicesFacility::ShowAchievementsUI() { calls.push_back("show achievements"); }
void ScriptedGameServicesFacility::ShowLeaderboardUI() { calls.push_back("show leaderboards"); }

void ScriptedGameServicesFacility::ShowLeaderboardUI(const std::string& leaderboardName) {
    calls.push_back("show leaderboard " + leaderboardName);
}

void ScriptedGameServicesFacility::ShowLeaderboardUI(const std::string& leaderboardName,
                                                     LeaderboardTimeScope scope) {
    // The scope is written as its number, so Week on "stars" gives "show leaderboard stars scope
    // 1".
    calls.push_back(fmt::format("show leaderboard {} scope {}", leaderboardName, static_cast<int>(scope)));
}

void ScriptedGameServicesFacility::UnlockAchievement(const std::string& name) { calls.push_back("unlock " + name); }

void ScriptedGameServicesFacility::ReportAchievementProgress(const std::string& name, double progress) {
    calls.push_back(fmt::format("progress {} {}", name, progress));
}

void ScriptedGameServicesFacility::ReportScore(std::int64_t score, const std::string& leaderboardName) {
    calls.push_back(fmt::format("score {} {}", leaderboardName, score));
}

void ScriptedGameServicesFacility::CompleteSignIn(bool success) {
    // Set before the event goes out, so that a handler asking IsInitialized already sees the new
    // state.
    signedIn = success;
    if (success)
        OnUserLoginSucceeded.Raise();
    else
        OnUserLoginFailed.Raise();
}
