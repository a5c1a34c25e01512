#pragma once

namespace Tarvik {

class UIButton;

/// The on-screen buttons the phone drives with; any may be missing.
struct MobileInput {
    UIButton* accelerate = nullptr;
    UIButton* brake = nullptr;
    UIButton* handBrake = nullptr;
    UIButton* nitro = nullptr;
    UIButton* steerRight = nullptr;
    UIButton* steerLeft = nullptr;
};

}  // namespace Tarvik
