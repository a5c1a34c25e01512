#pragma once

#include "platform/runtime/Component.h"

/// Starts the second analytics service, to which the game sends nothing itself.
class AnalyticsServiceInitializer : public Component {
public:
    void Awake() override;
};
