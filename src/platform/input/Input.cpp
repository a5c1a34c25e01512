/*
 * Keeps the current input in one file-level State and answers the game's queries from it. A frame
 * starts with BeginFrame, which clears the last frame's edges and movement; device events then
 * arrive through the setters and touch calls, and EndFrame moves the axes towards their targets.
 * Reads made after EndFrame and before the next BeginFrame therefore see the whole frame. Keys,
 * buttons and mouse buttons share the Switch type, while axis queries read values computed in
 * EndFrame.
 */
#include "platform/input/Input.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/Mathf.h"
#include "platform/runtime/StaticState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// One key or button. The held flag lasts across frames, while down and up mark changes and stay
// set until ClearEdges, so a press and release within one frame leaves held false with both edges
// true.
struct Switch {
    bool held = false, down = false, up = false;
    void Set(bool pressed) {
        // A repeated report of the same state, such as keyboard auto-repeat, must not raise a new
        // edge.
        if (pressed == held) return;
        held = pressed;
        (pressed ? down : up) = true;
    }
    void ClearEdges() { down = up = false; }
};

// A place for one finger. The slot's array index becomes the number the game sees, separate from
// the device's own id.
struct TouchSlot {
    bool used = false;
    std::int64_t deviceFinger = 0;
    Touch touch;
};

struct State {
    std::array<Switch, kKeyCodeCount> keys;
    std::array<Switch, kGamepadButtonCount> buttons;
    std::array<float, kGamepadAxisCount> padAxes{};
    std::array<Switch, Input::kMouseButtons> mouse;
    std::array<TouchSlot, Input::kMaxTouches> touches;
    bool gamepad = false;
    bool anyKeyDown = false;
    Vector2 mousePosition, mouseDelta;
    Vector3 acceleration;
    std::vector<InputAxis> axes;
    std::set<std::string, std::less<>> reported;  // unknown names, logged once each
};

struct NamedButton {
    std::string_view name;
    GamepadButton button;
};
// Searched before the axes, so for button queries these names win over a key axis of the same
// name.
constexpr NamedButton kNamedButtons[] = {
    {"A", GamepadButton::A}, {"B", GamepadButton::B}, {"X", GamepadButton::X}, {"Y", GamepadButton::Y},
    {"Back", GamepadButton::Back}, {"Start", GamepadButton::Start}, {"LB", GamepadButton::LeftShoulder},
    {"RB", GamepadButton::RightShoulder}, {"LeftAnalogueClick", GamepadButton::LeftStick},
    {"RightAnalogueClick", GamepadButton::RightStick},
};

std::vector<InputAxis> DefaultAxes() {
    using K = KeyCode;
    // Jump names no negative key, so its target is 0 or 1.
    InputAxis jump = InputAxis::Keys("Jump", K::None, K::Space);
    jump.gravity = jump.sensitivity = 1000;
    jump.snap = false;
    return {
        InputAxis::Keys("Horizontal", K::LeftArrow, K::RightArrow, K::A, K::D),
        InputAxis::Keys("Vertical", K::DownArrow, K::UpArrow, K::S, K::W),
        jump,
        InputAxis::Mouse("Mouse X", 0),
        InputAxis::Mouse("Mouse Y", 1),
        InputAxis::Gamepad("LeftAnalogHorizontal", GamepadAxis::LeftX, 0.19f),
        InputAxis::Gamepad("LeftAnalogVertical", GamepadAxis::LeftY, 0.19f, true),
        InputAxis::Gamepad("RightAnalogHorizontal", GamepadAxis::RightX, 0.19f),
        InputAxis::Gamepad("RightAnalogVertical", GamepadAxis::RightY, 0.19f, true),
        InputAxis::Gamepad("RT", GamepadAxis::RightTrigger, 0.01f),
        InputAxis::Gamepad("LT", GamepadAxis::LeftTrigger, 0.01f),
    };
}

// Serves both program start and Reset, so a reset drops axes added by AddAxis and changes made
// through FindAxis.
State Fresh() {
    State fresh;
    fresh.axes = DefaultAxes();
    return fresh;
}

State state = Fresh();

// Index 0 and out-of-range keys get a shared switch that stays unpressed, so an axis may leave key
// fields unset and callers need no check.
const Switch& KeyState(KeyCode key) {
    static const Switch none;
    int index = static_cast<int>(key);
    return index > 0 && index < kKeyCodeCount ? state.keys[static_cast<std::size_t>(index)] : none;
}

bool Held(KeyCode key) { return KeyState(key).held; }

// Opposite keys cancel out: left and right together give 0. A main key and its alternative do not
// add up, so LeftArrow with A still gives -1.
float KeyTarget(const InputAxis& axis) {
    float target = 0;
    if (Held(axis.positiveButton) || Held(axis.altPositiveButton)) target += 1;
    if (Held(axis.negativeButton) || Held(axis.altNegativeButton)) target -= 1;
    return target;
}

float Target(const InputAxis& axis) {
    switch (axis.type) {
        case InputAxis::Type::Keys: return KeyTarget(axis);
        case InputAxis::Type::MouseMovement:
            // Vertical movement is negated: a mouse y that grows by 5 gives -5.
            return axis.mouseAxis == 0 ? state.mouseDelta.x : -state.mouseDelta.y;
        case InputAxis::Type::Gamepad: return state.padAxes[static_cast<std::size_t>(axis.gamepadAxis)];
    }
    return 0;
}

void ReportUnknown(std::string_view kind, std::string_view name) {
    // Queries may repeat every frame, so a name is logged once until Reset. The name alone is the
    // key: one reported as an axis is not reported again as a button.
    if (state.reported.find(name) != state.reported.end()) return;
    state.reported.emplace(name);
    Debug::LogError("Input {} \"{}\" is not set up", kind, name);
}

// The entry of the largest magnitude among those called `name`; null when none.
const InputAxis* Strongest(std::string_view name, bool raw) {
    const InputAxis* best = nullptr;
    for (const InputAxis& axis : state.axes) {
        if (axis.name != name) continue;
        float v = raw ? axis.rawValue : axis.value;
        // Entries may share a name, and magnitudes are compared so that -0.8 beats 0.3. On a tie
        // the earlier entry stays.
        if (!best || std::fabs(v) > std::fabs(raw ? best->rawValue : best->value)) best = &axis;
    }
    if (!best) ReportUnknown("axis", name);
    return best;
}

// The named gamepad button, or a key axis of that name; which switches answer.
template <typename Test>
bool ButtonTest(std::string_view name, Test test) {
    for (const NamedButton& named : kNamedButtons)
        if (named.name == name) return test(state.buttons[static_cast<std::size_t>(named.button)]);
    // Kept apart so that a known but unpressed button is not reported as unknown.
    bool found = false, result = false;
    for (const InputAxis& axis : state.axes) {
        if (axis.name != name || axis.type != InputAxis::Type::Keys) continue;
        found = true;
        result = result || test(KeyState(axis.positiveButton)) || test(KeyState(axis.altPositiveButton)) ||
                 test(KeyState(axis.negativeButton)) || test(KeyState(axis.altNegativeButton));
    }
    if (!found) ReportUnknown("button", name);
    return result;
}

// Tests the used flag as well, because a freed slot still holds its last device id.
TouchSlot* SlotOf(std::int64_t deviceFinger) {
    for (TouchSlot& slot : state.touches)
        if (slot.used && slot.deviceFinger == deviceFinger) return &slot;
    return nullptr;
}

const Switch& MouseState(int button) {
    static const Switch none;
    return button >= 0 && button < Input::kMouseButtons ? state.mouse[static_cast<std::size_t>(button)] : none;
}

}  // namespace

struct InputReset {
    InputReset() { StaticState::Register([] { Input::Reset(); }); }
};
static const InputReset inputReset;

void Input::Reset() {
    state = Fresh();
}

float Input::GetAxis(std::string_view name) {
    const InputAxis* axis = Strongest(name, false);
    return axis ? axis->value : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    const InputAxis* axis = Strongest(name, true);
    return axis ? axis->rawValue : 0.0f;
}

bool Input::GetKey(KeyCode key) { return KeyState(key).held; }
bool Input::GetKeyDown(KeyCode key) { return KeyState(key).down; }
bool Input::GetKeyUp(KeyCode key) { return KeyState(key).up; }

bool Input::anyKey() {
    // Looks at the key array alone; gamepad and mouse switches are kept elsewhere and do not
    // count.
    return std::any_of(state.keys.begin(), state.keys.end(), [](const Switch& s) { return s.held; });
}

bool Input::anyKeyDown() { return state.anyKeyDown; }

bool Input::GetButton(std::string_view name) {
    return ButtonTest(name, [](const Switch& s) { return s.held; });
}
bool Input::GetButtonDown(std::string_view name) {
    return ButtonTest(name, [](const Switch& s) { return s.down; });
}
bool Input::GetButtonUp(std::string_view name) {
    return ButtonTest(name, [](const Switch& s) { return s.up; });
}

bool Input::gamepadConnected() { return state.gamepad; }
Vector2 Input::mousePosition() { return state.mousePosition; }
bool Input::GetMouseButton(int button) { return MouseState(button).held; }
bool Input::GetMouseButtonDown(int button) { return MouseState(button).down; }
bool Input::GetMouseButtonUp(int button) { return MouseState(button).up; }

int Input::touchCount() {
    return static_cast<int>(
        std::count_if(state.touches.begin(), state.touches.end(), [](const TouchSlot& s) { return s.used; }));
}

// The index counts fingers, not slots: with slots 0 and 2 in use, index 1 returns slot 2. An index
// out of range gives a default Touch.
Touch Input::GetTouch(int index) {
    // Slots keep their finger for its whole life; count the used ones in slot order.
    for (const TouchSlot& slot : state.touches) {
        if (!slot.used) continue;
        if (index-- == 0) return slot.touch;
    }
    return Touch{};
}

Vector3 Input::acceleration() { return state.acceleration; }

// Returns the first entry of that name as a pointer into the axis list. AddAxis may reallocate the
// list and Reset replaces it, so the pointer must not be kept across either.
InputAxis* Input::FindAxis(std::string_view name) {
    for (InputAxis& axis : state.axes)
        if (axis.name == name) return &axis;
    return nullptr;
}

// An axis under an existing name joins it instead of replacing it; Strongest then chooses between
// them on each query.
void Input::AddAxis(InputAxis axis) { state.axes.push_back(std::move(axis)); }

// Must run before the frame's device events, or it would wipe the edges they set.
void Input::BeginFrame() {
    for (Switch& s : state.keys) s.ClearEdges();
    for (Switch& s : state.buttons) s.ClearEdges();
    for (Switch& s : state.mouse) s.ClearEdges();
    state.anyKeyDown = false;
    state.mouseDelta = Vector2::zero();
    for (TouchSlot& slot : state.touches) {
        if (!slot.used) continue;
        TouchPhase phase = slot.touch.phase;
        // An ended finger stays readable for the frame in which it ended, and its slot is freed
        // here at the start of the next.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
            slot.used = false;
            continue;
        }
        // Assumes a resting finger until TouchMoved or TouchEnded says otherwise.
        slot.touch.phase = TouchPhase::Stationary;
        slot.touch.deltaPosition = Vector2::zero();
    }
}

void Input::SetKey(KeyCode key, bool pressed) {
    int index = static_cast<int>(key);
    if (index <= 0 || index >= kKeyCodeCount) return;
    Switch& s = state.keys[static_cast<std::size_t>(index)];
    // Checked before Set, which updates held; afterwards a new press could not be told from a key
    // already down.
    if (pressed && !s.held) state.anyKeyDown = true;
    s.Set(pressed);
}

void Input::SetGamepadConnected(bool connected) {
    state.gamepad = connected;
    if (connected) return;
    // A pad that disconnects with a button down would otherwise leave it held. Going through Set
    // also raises the up edge, so the game sees a release.
    for (Switch& s : state.buttons) s.Set(false);
    state.padAxes.fill(0.0f);
}

void Input::SetGamepadButton(GamepadButton button, bool pressed) {
    int index = static_cast<int>(button);
    if (index < 0 || index >= kGamepadButtonCount) return;
    state.buttons[static_cast<std::size_t>(index)].Set(pressed);
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) {
    int index = static_cast<int>(axis);
    // A reading that is not finite is dropped and the axis keeps its last value.
    if (index < 0 || index >= kGamepadAxisCount || !std::isfinite(value)) return;
    bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    // A reading of -0.2 becomes 0 on a trigger but stays -0.2 on a stick.
    state.padAxes[static_cast<std::size_t>(index)] = Mathf::Clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Input::SetMousePosition(Vector2 position) {
    // Several moves in one frame add up: x going from 10 to 14 to 20 gives 10. The old position is
    // needed here, so it is overwritten afterwards.
    state.mouseDelta += position - state.mousePosition;
    state.mousePosition = position;
}

void Input::SetMouseButton(int button, bool pressed) {
    if (button < 0 || button >= kMouseButtons) return;
    state.mouse[static_cast<std::size_t>(button)].Set(pressed);
}

void Input::TouchBegan(std::int64_t deviceFinger, Vector2 position) {
    // A finger already tracked keeps its slot, so one device id never fills two.
    if (SlotOf(deviceFinger)) return;
    // Takes the lowest free slot. With all slots in use the finger is ignored, and its later moves
    // and ending find no slot.
    for (std::size_t i = 0; i < state.touches.size(); ++i) {
        TouchSlot& slot = state.touches[i];
        if (slot.used) continue;
        slot = TouchSlot{true, deviceFinger, Touch{static_cast<int>(i), position, Vector2::zero(), TouchPhase::Began}};
        return;
    }
}

void Input::TouchMoved(std::int64_t deviceFinger, Vector2 position) {
    TouchSlot* slot = SlotOf(deviceFinger);
    if (!slot) return;
    slot->touch.deltaPosition += position - slot->touch.position;
    slot->touch.position = position;
    // A finger that began this frame stays Began so the press is not missed.
    if (slot->touch.phase != TouchPhase::Began) slot->touch.phase = TouchPhase::Moved;
}

void Input::TouchEnded(std::int64_t deviceFinger, Vector2 position, bool canceled) {
    TouchSlot* slot = SlotOf(deviceFinger);
    if (!slot) return;
    slot->touch.deltaPosition += position - slot->touch.position;
    slot->touch.position = position;
    slot->touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void Input::SetAcceleration(Vector3 value) { state.acceleration = value; }

void Input::EndFrame(float seconds) {
    // Runs after the frame's events so that the targets include them; the raw and smoothed axis
    // values stay as they were until this call.
    for (InputAxis& axis : state.axes) axis.Update(Target(axis), seconds);
}
