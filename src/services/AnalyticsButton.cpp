/*
 * Ties the Button on the same object to AnalyticsManager: Awake subscribes OnClick, OnDestroy
 * takes it off again, and a press made while no manager exists is logged and dropped.
 */
#include "services/AnalyticsButton.h"

#include "platform/runtime/Debug.h"
#include "platform/uikit/Button.h"
#include "services/AnalyticsManager.h"

void AnalyticsButton::Awake() {
    button = GetComponent<Button>();
    if (!button) {
        Debug::LogWarning("AnalyticsButton on '{}' has no Button: it will send nothing", name());
        return;
    }
    button->onClick.Subscribe(this, &AnalyticsButton::OnClick);
}

void AnalyticsButton::OnDestroy() {
    // The button can be destroyed before this component, so it is tested before it is touched.
    if (button && !button->destroyed()) button->onClick.Unsubscribe(this, &AnalyticsButton::OnClick);
}

void AnalyticsButton::OnClick() {
    if (!AnalyticsManager::instance) {
        Debug::LogWarning("analytics event {} / {} dropped: no AnalyticsManager", category, action);
        return;
    }
    // -1 is below 0, so EventParameters adds no "value" to the event.
    AnalyticsManager::instance->SendEvent(category, action, "", -1);
}
