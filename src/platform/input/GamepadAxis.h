#pragma once

/// Analogue inputs of a standard gamepad: sticks -1..1 (+X right, +Y down as the device
/// reports it), triggers 0..1.
enum class GamepadAxis {
    LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger,
    Count  ///< number of axes, not an axis
};

/// Number of gamepad axes.
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);
