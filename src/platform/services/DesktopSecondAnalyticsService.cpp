/*
 * Logs a start message on the first Initialize call; later calls return at once.
 */
#include "platform/services/DesktopSecondAnalyticsService.h"

#include "platform/runtime/Debug.h"

void DesktopSecondAnalyticsService::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Debug::Log("second analytics service started (desktop: collects nothing)");
}
