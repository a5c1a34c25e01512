#pragma once

#include "platform/services/AnalyticsService.h"

#include <string>

/// Appends one JSON object a line ({"t": ISO time, "name": ..., "params": {...}}) to
/// analytics.jsonl in the data folder, flushed at once, so a person can read what was sent.
class DesktopAnalyticsService : public AnalyticsService {
public:
    using AnalyticsService::CustomEvent;
    bool CustomEvent(const std::string& name, const AnalyticsParameters& parameters) override;

    /// The JSON line (without its line feed) for an event at the clock's current time.
    static std::string FormatLine(const std::string& name, const AnalyticsParameters& parameters);
    /// The file events go to, in the current data folder.
    static std::string FilePath();

private:
    bool warned_ = false;  // one message per session when the file cannot be written
};
