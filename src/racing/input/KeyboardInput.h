#pragma once

#include "platform/input/KeyCode.h"

#include <string>

namespace Tarvik {

/// The keyboard's bindings: named axes and keys of the input layer.
struct KeyboardInput {
    std::string throttle = "Vertical";  ///< positive half
    std::string brake = "Vertical";     ///< negative half
    std::string steer = "Horizontal";
    std::string handbrake = "Jump";
    KeyCode nitro = KeyCode::LeftShift;
    KeyCode respawn = KeyCode::Return;
    KeyCode pause = KeyCode::Escape;
    KeyCode switchCamera = KeyCode::V;
    KeyCode lookLeft = KeyCode::Q;
    KeyCode lookRight = KeyCode::E;
    KeyCode lookBack = KeyCode::C;
    std::string cameraOrbitVertical = "Mouse Y";
    std::string cameraOrbitHorizontal = "Mouse X";
};

}  // namespace Tarvik
