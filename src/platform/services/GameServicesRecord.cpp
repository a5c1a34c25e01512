/*
 * Checks, updates and prints the achievements and scores kept together in one JSON object. Text
 * enters through Parse, which passes only a record that has both sections and a number in each
 * entry; the Raise methods then edit that record in place and tell the caller whether it changed.
 * The readers use at(), which throws on a missing key, so a record should come from Empty or
 * Parse. Apart from the rename in MoveAside, nothing here touches the disk.
 */
#include "platform/services/GameServicesRecord.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

using nlohmann::json;

namespace {
// Accepts an empty section. With `integer` set, the value must be stored as a whole number, so a
// best of 12.0 is refused, while a progress of 40 or 40.5 passes. The range is not checked.
bool ValidEntries(const json& section, const char* field, bool integer, std::string& why) {
    if (!section.is_object()) {
        why = "a section is not an object";
        return false;
    }
    for (const auto& [name, entry] : section.items()) {
        // The contains test has to come before the lookup, because operator[] on a const object is
        // undefined for a missing key.
        const bool ok = entry.is_object() && entry.contains(field) &&
                        (integer ? entry[field].is_number_integer() : entry[field].is_number());
        if (!ok) {
            why = fmt::format("\"{}\" has no numeric \"{}\"", name, field);
            return false;
        }
    }
    return true;
}
}  // namespace

json GameServicesRecord::Empty() { return json{{"achievements", json::object()}, {"leaderboards", json::object()}}; }

std::optional<json> GameServicesRecord::Parse(const std::string& text, std::string& why) {
    // The false turns exceptions off, so bad text comes back as a discarded value instead of a
    // throw.
    json record = json::parse(text, nullptr, false);
    if (record.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!record.is_object() || !record.contains("achievements") || !record.contains("leaderboards")) {
        why = "no achievements and leaderboards";
        return std::nullopt;
    }
    if (!ValidEntries(record["achievements"], "progress", false, why) ||
        !ValidEntries(record["leaderboards"], "best", true, why))
        return std::nullopt;
    return record;
}

std::string GameServicesRecord::MoveAside(const std::string& path) {
    std::error_code error;
    // Tries ".corrupt", then ".corrupt.1" up to ".corrupt.999", and takes the first free name,
    // since a rename could replace an existing file. A failed rename ends the search at once.
    for (int n = 0; n < 1000; ++n) {
        std::string aside = path + ".corrupt" + (n == 0 ? std::string() : fmt::format(".{}", n));
        if (std::filesystem::exists(aside, error)) continue;
        std::filesystem::rename(path, aside, error);
        return error ? std::string() : aside;
    }
    return {};
}

bool GameServicesRecord::RaiseProgress(json& record, const std::string& name, double progress,
                                       const std::string& now) {
    progress = std::clamp(progress, 0.0, 100.0);
    // A first report is stored even at 0, which the comparison alone would drop because Progress
    // answers 0 for an absent name. With 40 stored, 30 changes nothing, and 120 is clamped to 100
    // and stored as unlocked.
    if (progress <= Progress(record, name) && record["achievements"].contains(name)) return false;
    record["achievements"][name] = {{"progress", progress}, {"unlocked", progress >= 100.0}, {"updated", now}};
    return true;
}

bool GameServicesRecord::RaiseBest(json& record, const std::string& leaderboard, std::int64_t score,
                                   const std::string& now) {
    // A first score is kept whatever its value: -5 on a new leaderboard is stored although Best
    // answers -1 there. Equalling the best changes nothing, so its time stays too.
    if (record["leaderboards"].contains(leaderboard) && score <= Best(record, leaderboard)) return false;
    record["leaderboards"][leaderboard] = {{"best", score}, {"updated", now}};
    return true;
}

double GameServicesRecord::Progress(const json& record, const std::string& name) {
    const auto& achievements = record.at("achievements");
    auto it = achievements.find(name);
    return it == achievements.end() ? 0.0 : it->at("progress").get<double>();
}

std::int64_t GameServicesRecord::Best(const json& record, const std::string& leaderboard) {
    const auto& boards = record.at("leaderboards");
    auto it = boards.find(leaderboard);
    return it == boards.end() ? -1 : it->at("best").get<std::int64_t>();
}

std::string GameServicesRecord::DescribeAchievements(const json& record) {
    std::string out;
    for (const auto& [name, entry] : record.at("achievements").items()) {
        if (!out.empty()) out += ", ";
        // Parse does not ask for "unlocked", so an entry without it is printed as still locked.
        out += fmt::format("{} {}%{}", name, entry.at("progress").get<double>(),
                           entry.value("unlocked", false) ? " (unlocked)" : "");
    }
    return out.empty() ? "none yet" : out;
}

std::string GameServicesRecord::DescribeLeaderboards(const json& record) {
    std::string out;
    for (const auto& [name, entry] : record.at("leaderboards").items()) {
        if (!out.empty()) out += ", ";
        out += fmt::format("{} {}", name, entry.at("best").get<std::int64_t>());
    }
    return out.empty() ? "none yet" : out;
}
