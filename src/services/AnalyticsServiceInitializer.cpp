/*
 * Starts the second analytics service as soon as this component awakes.
 */
#include "services/AnalyticsServiceInitializer.h"

#include "platform/services/SecondAnalyticsService.h"
#include "platform/services/Services.h"

void AnalyticsServiceInitializer::Awake() { Services::secondAnalytics().Initialize(); }
