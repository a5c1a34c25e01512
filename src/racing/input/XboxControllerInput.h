#pragma once

#include <string>

namespace Tarvik {

/// The gamepad's bindings: named axes and buttons of the input layer.
struct XboxControllerInput {
    std::string throttle = "RT";
    std::string brake = "LT";
    std::string steer = "LeftAnalogHorizontal";
    std::string handbrake = "B";
    std::string nitro = "A";
    std::string respawn = "Y";
    std::string pause = "Start";
    std::string switchCamera = "Back";
    std::string lookLeft = "LB";
    std::string lookRight = "RB";
    std::string lookBack = "RightAnalogueClick";
    std::string cameraOrbitVertical = "RightAnalogVertical";
    std::string cameraOrbitHorizontal = "RightAnalogHorizontal";
};

}  // namespace Tarvik
