#pragma once

#include "platform/input/GamepadAxis.h"
#include "platform/input/GamepadButton.h"
#include "platform/input/KeyCode.h"
#include "platform/runtime/InputHook.h"
#include "platform/runtime/Vector2.h"
#include "platform/runtime/Vector3.h"

#include <cstdint>
#include <vector>

/// An input device driven from code (tests, demos). What is asked between two frames
/// reaches Input at the next frame's input poll, in the order asked, exactly as the SDL
/// back-end hands over its events. Plug it in with PlayerLoop::SetInput.
class VirtualInput : public InputHook {
public:
    VirtualInput();

    /// Holds `key` down from the next frame.
    void PressKey(KeyCode key);
    /// Lets `key` go at the next frame.
    void ReleaseKey(KeyCode key);
    /// Plugs a gamepad in or out.
    void ConnectGamepad(bool connected = true);
    /// Holds a gamepad button down.
    void PressButton(GamepadButton button);
    /// Lets a gamepad button go.
    void ReleaseButton(GamepadButton button);
    /// Sets a stick (-1..1) or trigger (0..1) value; it stays until set again.
    void SetAxis(GamepadAxis axis, float value);
    /// Moves the mouse pointer to `position` (screen pixels, origin top-left).
    void MovePointer(Vector2 position);
    /// Presses mouse button `button` (0 left).
    void PressPointer(int button = 0);
    /// Releases mouse button `button`.
    void ReleasePointer(int button = 0);
    /// Puts finger `finger` down at `position` (screen pixels).
    void BeginTouch(int finger, Vector2 position);
    /// Moves finger `finger` to `position`.
    void MoveTouch(int finger, Vector2 position);
    /// Lifts finger `finger` at `position`.
    void EndTouch(int finger, Vector2 position);
    /// Sets the device tilt (g); it stays until set again.
    void SetAcceleration(Vector3 value);

    /// Hands what was asked to Input, then advances its axes by this frame's time.
    void Poll() override;

private:
    enum class Kind { Key, Connect, Button, Axis, Pointer, Mouse, TouchBegin, TouchMove, TouchEnd, Tilt };
    struct Command {
        Kind kind;
        int code = 0;
        bool on = false;
        float value = 0;
        Vector3 vector;
    };
    void Queue(const Command& command) { queue_.push_back(command); }
    static void Apply(const Command& command);

    std::vector<Command> queue_;
};
