/*
 * Derives the initialized state from the call count, so a repeated start stays visible as 2 or
 * more.
 */
#pragma once

#include "platform/services/SecondAnalyticsService.h"

/// Counts Initialize calls for tests.
class ScriptedSecondAnalyticsService : public SecondAnalyticsService {
public:
    void Initialize() override { ++initializeCalls; }
    bool initialized() const override { return initializeCalls > 0; }

    int initializeCalls = 0;
};
