#pragma once

#include "platform/services/SecondAnalyticsService.h"

/// On the desktop the second service collects nothing: starting it is only logged.
class DesktopSecondAnalyticsService : public SecondAnalyticsService {
public:
    void Initialize() override;
    bool initialized() const override { return initialized_; }

private:
    bool initialized_ = false;
};
