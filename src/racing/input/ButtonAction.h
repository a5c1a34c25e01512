#pragma once

namespace Tarvik {

/// What an on-screen button does.
enum class ButtonAction {
    Accelerate = 0,
    Brake = 1,
    Handbrake = 2,
    SteerLeft = 3,
    SteerRight = 4,
    Nitro = 5,
    SwitchCamera = 6,
    Respawn = 7,
    Pause = 8,
};

}  // namespace Tarvik
