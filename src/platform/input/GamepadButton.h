#pragma once

/// Buttons of a standard (Xbox-layout) gamepad.
enum class GamepadButton {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count  ///< number of buttons, not a button
};

/// Number of gamepad buttons.
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);
