#pragma once

#include "platform/input/GamepadAxis.h"
#include "platform/input/KeyCode.h"

#include <string>

/// One named axis and where its value comes from. Key axes move towards their target at
/// `sensitivity` per second and fall back to 0 at `gravity` per second; mouse axes are the
/// pointer's movement this frame times `sensitivity`; gamepad axes are the stick's value
/// past the dead zone, times `sensitivity`, not smoothed.
struct InputAxis {
    enum class Type { Keys, MouseMovement, Gamepad };

    std::string name;
    Type type = Type::Keys;
    KeyCode negativeButton = KeyCode::None;
    KeyCode positiveButton = KeyCode::None;
    KeyCode altNegativeButton = KeyCode::None;
    KeyCode altPositiveButton = KeyCode::None;
    float gravity = 3.0f;      ///< per second, back to 0 with no key held
    float dead = 0.001f;       ///< raw values closer to 0 than this count as 0
    float sensitivity = 3.0f;  ///< per second for keys; a gain for mouse and gamepad
    bool snap = true;          ///< a key for the opposite side jumps to 0 first
    bool invert = false;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    int mouseAxis = 0;  ///< 0 horizontal, 1 vertical (up is positive)

    float value = 0;     ///< runtime: the smoothed value
    float rawValue = 0;  ///< runtime: -1, 0 or 1 for keys; the dead-zoned value otherwise

    /// A key axis with the usual runtime's defaults (gravity 3, sensitivity 3, snap).
    static InputAxis Keys(std::string name, KeyCode negative, KeyCode positive, KeyCode altNegative = KeyCode::None,
                          KeyCode altPositive = KeyCode::None);
    /// A gamepad axis with a dead zone.
    static InputAxis Gamepad(std::string name, GamepadAxis axis, float dead, bool invert = false);
    /// A mouse-movement axis (0 horizontal, 1 vertical) with gain 0.1 per pixel.
    static InputAxis Mouse(std::string name, int axis);

    /// Advances by one frame of `seconds` from a raw target (keys: -1..1; others: the
    /// device's value).
    void Update(float target, float seconds);
};
