#pragma once

#include "platform/runtime/Component.h"
#include "platform/services/AnalyticsService.h"

#include <cstdint>
#include <string>

/// The one sender of analytics events: shapes every event and hands it to the installed
/// analytics service. Lives for the whole run.
class AnalyticsManager : public Component {
public:
    /// The sender; set when created, cleared when destroyed.
    static AnalyticsManager* instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Event `category` with "action", then "label" unless it is empty, then "value" when
    /// it is 0 or more.
    void SendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::int32_t value);
    /// Event "Screen - " + `screen` without parameters.
    void SendScreen(const std::string& screen);
    void SendTransaction(const std::string& orderId, const std::string& orderName, const std::string& currency,
                         float revenue);
    void SendItem(const std::string& itemId, const std::string& itemName, const std::string& type, float price);
    void SendSocial(const std::string& action, const std::string& network, const std::string& target);

    /// The parameters SendEvent sends, in order.
    static AnalyticsParameters EventParameters(const std::string& action, const std::string& label,
                                               std::int32_t value);
};
