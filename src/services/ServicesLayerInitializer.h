#pragma once

#include "platform/runtime/Component.h"

/// Brings up the mobile-services layer, once, when the first scene starts.
class ServicesLayerInitializer : public Component {
public:
    void Awake() override;
};
