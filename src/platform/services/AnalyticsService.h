#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

/// One parameter value of an analytics event: text, a 32-bit integer or a 32-bit float.
using AnalyticsValue = std::variant<std::string, std::int32_t, float>;
/// An event's parameters, in the order they were added.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

/// Where custom analytics events go. The game reaches it only through AnalyticsManager.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    /// Sends one event named `name` with `parameters` in their order; false when it was lost.
    virtual bool CustomEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    /// Sends one event without parameters.
    bool CustomEvent(const std::string& name) { return CustomEvent(name, {}); }
};
