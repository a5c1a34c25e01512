/*
 * Writes each analytics event as one JSON line at the end of a file. CustomEvent builds the line
 * with FormatLine, then opens, appends, flushes and closes the file within the call, so no handle
 * is held between events. A failed write returns false, and only the first failure is logged.
 */
#include "platform/services/DesktopAnalyticsService.h"

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Debug.h"
#include "platform/storage/Application.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// A float goes out as its shortest decimal form, so 0.1f reads back as 0.1, not 0.100000001.
nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
    return std::strtod(fmt::format("{}", std::get<float>(value)).c_str(), nullptr);
}
}  // namespace

std::string DesktopAnalyticsService::FormatLine(const std::string& name, const AnalyticsParameters& parameters) {
    // Starts as an object so that an event without parameters gives {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A repeated key keeps its first position but takes the last value.
    for (const auto& [key, value] : parameters) params[key] = ToJson(value);
    nlohmann::ordered_json line;
    line["t"] = DateTime::Now().ToIsoString();
    line["name"] = name;
    line["params"] = std::move(params);
    // Indent -1 keeps the output on one line, and replace substitutes invalid UTF-8 where the
    // default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string DesktopAnalyticsService::FilePath() { return Application::persistentDataPath() + "/analytics.jsonl"; }

bool DesktopAnalyticsService::CustomEvent(const std::string& name, const AnalyticsParameters& parameters) {
    const std::string line = FormatLine(name, parameters) + "\n";
    const std::string path = FilePath();
    std::FILE* file = std::fopen(path.c_str(), "a");
    bool ok = file && std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fflush(file) == 0;
    // Saved before fclose and the logging, which may change errno.
    const int error = errno;
    if (file && std::fclose(file) != 0) ok = false;
    if (!ok && !warned_) {
        Debug::LogWarning("analytics: cannot append to {}: {}", path, std::strerror(error));
        warned_ = true;
    }
    return ok;
}
