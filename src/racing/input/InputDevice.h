#pragma once

namespace Tarvik {

/// The device the desktop reading path follows.
enum class InputDevice { Keyboard = 0, XboxController = 1 };

}  // namespace Tarvik
