/*
 * Records scripted input as commands and replays them into Input. The public calls only append to
 * the queue; nothing reaches Input until Poll, which applies the commands in order between
 * BeginFrame and EndFrame and then empties the queue. A press and a release queued between two
 * polls therefore both land in the same frame. To see them in separate frames, a caller must let a
 * Poll run in between.
 */
#include "platform/input/VirtualInput.h"

#include "platform/input/Input.h"
#include "platform/runtime/Time.h"

VirtualInput::VirtualInput() { queue_.reserve(64); }

// Enum values travel as plain ints in the command's code field, and Apply casts them back
// according to the kind.
void VirtualInput::PressKey(KeyCode key) { Queue({Kind::Key, static_cast<int>(key), true}); }
void VirtualInput::ReleaseKey(KeyCode key) { Queue({Kind::Key, static_cast<int>(key), false}); }
void VirtualInput::ConnectGamepad(bool connected) { Queue({Kind::Connect, 0, connected}); }
void VirtualInput::PressButton(GamepadButton button) { Queue({Kind::Button, static_cast<int>(button), true}); }
void VirtualInput::ReleaseButton(GamepadButton button) { Queue({Kind::Button, static_cast<int>(button), false}); }

void VirtualInput::SetAxis(GamepadAxis axis, float value) {
    // The false only fills the unused on field, so that the value lands in its own place.
    Queue({Kind::Axis, static_cast<int>(axis), false, value});
}

void VirtualInput::MovePointer(Vector2 position) {
    // Screen points share the vector field with tilt; z is unused and Apply drops it.
    Queue({Kind::Pointer, 0, false, 0, Vector3{position.x, position.y, 0}});
}

void VirtualInput::PressPointer(int button) { Queue({Kind::Mouse, button, true}); }
void VirtualInput::ReleasePointer(int button) { Queue({Kind::Mouse, button, false}); }

void VirtualInput::BeginTouch(int finger, Vector2 position) {
    Queue({Kind::TouchBegin, finger, false, 0, Vector3{position.x, position.y, 0}});
}

void VirtualInput::MoveTouch(int finger, Vector2 position) {
    Queue({Kind::TouchMove, finger, false, 0, Vector3{position.x, position.y, 0}});
}

void VirtualInput::EndTouch(int finger, Vector2 position) {
    Queue({Kind::TouchEnd, finger, false, 0, Vector3{position.x, position.y, 0}});
}

void VirtualInput::SetAcceleration(Vector3 value) { Queue({Kind::Tilt, 0, false, 0, value}); }

void VirtualInput::Poll() {
    Input::BeginFrame();
    // Applying after BeginFrame keeps the new downs and ups from being cleared with the old ones.
    for (const Command& command : queue_) Apply(command);
    queue_.clear();  // keeps its capacity: nothing is allocated per frame
    Input::EndFrame(Time::unscaledDeltaTime());
}

void VirtualInput::Apply(const Command& c) {
    // Means something only for pointer and touch commands; the tilt case passes the whole vector
    // instead.
    Vector2 point{c.vector.x, c.vector.y};
    switch (c.kind) {
        case Kind::Key: Input::SetKey(static_cast<KeyCode>(c.code), c.on); break;
        case Kind::Connect: Input::SetGamepadConnected(c.on); break;
        case Kind::Button: Input::SetGamepadButton(static_cast<GamepadButton>(c.code), c.on); break;
        case Kind::Axis: Input::SetGamepadAxis(static_cast<GamepadAxis>(c.code), c.value); break;
        case Kind::Pointer: Input::SetMousePosition(point); break;
        case Kind::Mouse: Input::SetMouseButton(c.code, c.on); break;
        case Kind::TouchBegin: Input::TouchBegan(c.code, point); break;
        case Kind::TouchMove: Input::TouchMoved(c.code, point); break;
        case Kind::TouchEnd: Input::TouchEnded(c.code, point); break;
        case Kind::Tilt: Input::SetAcceleration(c.vector); break;
    }
}
