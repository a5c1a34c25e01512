/*
 * Turns game events into named custom events with key/value parameters and hands them straight to
 * the analytics service; nothing is queued or kept here. Callers reach the component through
 * `instance`, which is set in Awake and cleared in OnDestroy, so it can be null and has to be
 * tested. SendEvent gets its list from EventParameters, whose length varies, while transactions,
 * items and social events have a fixed set of keys.
 */
#include "services/AnalyticsManager.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/StaticState.h"
#include "platform/services/Services.h"

AnalyticsManager* AnalyticsManager::instance = nullptr;

namespace {
// The pointer is static and outlives the objects of a scene, so StaticState is given a way to
// reset it.
const bool registered = StaticState::Register([] { AnalyticsManager::instance = nullptr; });
}  // namespace

void AnalyticsManager::Awake() { instance = this; }

void AnalyticsManager::Start() {
    Debug::Log("Analytics initialized");
    DontDestroyOnLoad(this);
}

void AnalyticsManager::OnDestroy() {
    // A newer manager may have taken `instance` over in its own Awake; destroying the older one
    // must not clear it.
    if (instance == this) instance = nullptr;
}

AnalyticsParameters AnalyticsManager::EventParameters(const std::string& action, const std::string& label,
                                                      std::int32_t value) {
    AnalyticsParameters parameters{{"action", action}};
    if (!label.empty()) parameters.emplace_back("label", label);
    // 0 is a real value and is sent. Action "press" with label "menu" gives three entries for
    // value 0, but two for -1.
    if (value >= 0) parameters.emplace_back("value", value);
    return parameters;
}

void AnalyticsManager::SendEvent(const std::string& category, const std::string& action, const std::string& label,
                                 std::int32_t value) {
    Services::analytics().CustomEvent(category, EventParameters(action, label, value));
}

void AnalyticsManager::SendScreen(const std::string& screen) {
    Services::analytics().CustomEvent("Screen - " + screen);
}

void AnalyticsManager::SendTransaction(const std::string& orderId, const std::string& orderName,
                                       const std::string& currency, float revenue) {
    Services::analytics().CustomEvent(
        "Transaction", {{"orderID", orderId}, {"orderName", orderName}, {"currency", currency}, {"revenue", revenue}});
}

void AnalyticsManager::SendItem(const std::string& itemId, const std::string& itemName, const std::string& type,
                                float price) {
    Services::analytics().CustomEvent(
        "Item", {{"itemId", itemId}, {"itemName", itemName}, {"type", type}, {"price", price}});
}

void AnalyticsManager::SendSocial(const std::string& action, const std::string& network, const std::string& target) {
    Services::analytics().CustomEvent("Social", {{"action", action}, {"network", network}, {"target", target}});
}
