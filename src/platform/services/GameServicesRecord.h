#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

/// The stored form of the local game services:
/// {"achievements": {name: {"progress": 0..100, "unlocked": bool, "updated": ISO time}},
///  "leaderboards": {name: {"best": integer, "updated": ISO time}}}.
class GameServicesRecord {
public:
    /// A record with no achievements and no scores.
    static nlohmann::json Empty();
    /// The record in `text`; empty (with the reason in `why`) when it is not one.
    static std::optional<nlohmann::json> Parse(const std::string& text, std::string& why);
    /// Renames a bad file to "<path>.corrupt" (or ".corrupt.1", ".2", ... never over one);
    /// the new path, or empty when it could not be moved.
    static std::string MoveAside(const std::string& path);

    /// Raises the progress of `name` to `progress` percent (clamped to 0..100; progress never
    /// goes back). True when the record changed.
    static bool RaiseProgress(nlohmann::json& record, const std::string& name, double progress,
                              const std::string& now);
    /// Keeps `score` when it beats the best on `leaderboard`. True when the record changed.
    static bool RaiseBest(nlohmann::json& record, const std::string& leaderboard, std::int64_t score,
                          const std::string& now);
    /// Progress of `name` in percent, 0 when never reported.
    static double Progress(const nlohmann::json& record, const std::string& name);
    /// Best score on `leaderboard`, -1 when none.
    static std::int64_t Best(const nlohmann::json& record, const std::string& leaderboard);

    /// "firstcar 100% (unlocked), firstwin 40%" or "none yet".
    static std::string DescribeAchievements(const nlohmann::json& record);
    /// "stars 12" or "none yet".
    static std::string DescribeLeaderboards(const nlohmann::json& record);
};
