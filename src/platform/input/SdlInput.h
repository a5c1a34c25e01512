#pragma once

#include "platform/runtime/InputHook.h"

/// Reads SDL's event queue each frame; closing the window asks the application to quit.
/// Named axes, keys and gamepads grow here.
class SdlInput : public InputHook {
public:
    void Poll() override;
};
