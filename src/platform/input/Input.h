#pragma once

#include "platform/input/GamepadAxis.h"
#include "platform/input/GamepadButton.h"
#include "platform/input/InputAxis.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/runtime/Vector2.h"
#include "platform/runtime/Vector3.h"

#include <cstdint>
#include <string_view>

/// What the player is pressing, as of this frame's input poll. Back-ends (SDL, the virtual
/// input of tests) feed it between BeginFrame and EndFrame; game code reads it.
///
/// Named axes: "Horizontal", "Vertical" (arrows and WASD), "Jump" (space), "Mouse X",
/// "Mouse Y", "LeftAnalogHorizontal", "LeftAnalogVertical", "RightAnalogHorizontal",
/// "RightAnalogVertical" (sticks, up positive), "RT", "LT" (triggers 0..1). Named buttons:
/// "A", "B", "X", "Y", "Back", "Start", "LB", "RB", "LeftAnalogueClick",
/// "RightAnalogueClick"; an axis name also works as a button (any of its keys held).
class Input {
public:
    /// The axis smoothed as its definition says, -1..1 (0 for an unknown name, logged once).
    static float GetAxis(std::string_view name);
    /// The axis without smoothing: -1, 0 or 1 for keys, the dead-zoned device value otherwise.
    static float GetAxisRaw(std::string_view name);
    /// True while `key` is held.
    static bool GetKey(KeyCode key);
    /// True in the frame `key` went down.
    static bool GetKeyDown(KeyCode key);
    /// True in the frame `key` came up.
    static bool GetKeyUp(KeyCode key);
    /// True while any key is held.
    static bool anyKey();
    /// True in a frame where some key went down.
    static bool anyKeyDown();
    /// True while the named gamepad button (or a key of the named axis) is held.
    static bool GetButton(std::string_view name);
    /// True in the frame the named button went down.
    static bool GetButtonDown(std::string_view name);
    /// True in the frame the named button came up.
    static bool GetButtonUp(std::string_view name);
    /// True while a gamepad is plugged in.
    static bool gamepadConnected();

    /// The mouse pointer in screen pixels, origin top-left, +Y down.
    static Vector2 mousePosition();
    /// True while mouse button `button` (0 left, 1 right, 2 middle) is held.
    static bool GetMouseButton(int button);
    /// True in the frame mouse button `button` went down.
    static bool GetMouseButtonDown(int button);
    /// True in the frame mouse button `button` came up.
    static bool GetMouseButtonUp(int button);
    /// Fingers on the screen this frame, those lifted this frame included.
    static int touchCount();
    /// Finger `index` (0..touchCount()-1); a default touch when out of range.
    static Touch GetTouch(int index);
    /// Device tilt in g along the device's axes (x: roll to the right); zero without a sensor.
    static Vector3 acceleration();

    /// The definition of the first axis called `name`, to change its bindings; null when none.
    static InputAxis* FindAxis(std::string_view name);
    /// Adds an axis; several entries may share a name (the largest value wins).
    static void AddAxis(InputAxis axis);

    // --- for back-ends ---
    /// Starts a frame: clears this frame's downs and ups, drops lifted fingers.
    static void BeginFrame();
    /// Records a key going down or up.
    static void SetKey(KeyCode key, bool pressed);
    /// Records the gamepad being plugged in or out (out releases everything on it).
    static void SetGamepadConnected(bool connected);
    /// Records a gamepad button going down or up.
    static void SetGamepadButton(GamepadButton button, bool pressed);
    /// Records a gamepad axis value (sticks -1..1, triggers 0..1; clamped).
    static void SetGamepadAxis(GamepadAxis axis, float value);
    /// Moves the mouse pointer to `position` (screen pixels).
    static void SetMousePosition(Vector2 position);
    /// Records mouse button `button` going down or up.
    static void SetMouseButton(int button, bool pressed);
    /// A finger `deviceFinger` touched at `position`; ignored past ten fingers.
    static void TouchBegan(std::int64_t deviceFinger, Vector2 position);
    /// A finger moved to `position`.
    static void TouchMoved(std::int64_t deviceFinger, Vector2 position);
    /// A finger lifted (or was taken away) at `position`.
    static void TouchEnded(std::int64_t deviceFinger, Vector2 position, bool canceled = false);
    /// Records the device tilt (g).
    static void SetAcceleration(Vector3 value);
    /// Ends a frame that lasted `seconds`: the axes move towards what is held.
    static void EndFrame(float seconds);

    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseButtons = 3;

private:
    static void Reset();
    friend struct InputReset;
};
