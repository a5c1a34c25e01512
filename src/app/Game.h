#pragma once

#include "app/LaunchOptions.h"

/// Boots the runtime with the launch options and runs the frame loop until the player
/// quits or the frame budget is spent. Returns the process exit status.
class Game {
public:
    static int Run(const LaunchOptions& options);
};
