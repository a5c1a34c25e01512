#pragma once

#include "platform/services/ServicesLayer.h"

/// Counts Initialize calls; a test may start it already initialized.
class ScriptedServicesLayer : public ServicesLayer {
public:
    bool IsInitialized() const override { return initialized; }
    void Initialize() override {
        ++initializeCalls;
        initialized = true;
    }

    bool initialized = false;
    int initializeCalls = 0;
};
