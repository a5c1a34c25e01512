#pragma once

#include "platform/services/ServicesLayer.h"

/// On the desktop every facility is local, so bringing the layer up only marks it up.
class DesktopServicesLayer : public ServicesLayer {
public:
    bool IsInitialized() const override { return initialized_; }
    void Initialize() override;

private:
    bool initialized_ = false;
};
