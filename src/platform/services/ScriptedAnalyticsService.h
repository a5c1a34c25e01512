#pragma once

#include "platform/services/AnalyticsService.h"

#include <string>
#include <vector>

/// Records every event for a test to inspect; can be told to report failures.
class ScriptedAnalyticsService : public AnalyticsService {
public:
    struct Recorded {
        std::string name;
        AnalyticsParameters parameters;
    };

    using AnalyticsService::CustomEvent;
    bool CustomEvent(const std::string& name, const AnalyticsParameters& parameters) override {
        events.push_back({name, parameters});
        return !failing;
    }

    std::vector<Recorded> events;
    /// When set, every send reports failure (the event is still recorded).
    bool failing = false;
};
