#pragma once

#include "platform/runtime/Vector2.h"

class Canvas;
class GameObject;

/// Hands the mouse and the touches to the widgets, once per frame (the first active canvas
/// to update runs it). One hit test serves every kind of widget: the top-most widget under
/// the pointer over all active canvases (higher sorting order first, then later in the
/// hierarchy first), then the nearest object from there up that answers pointers (a
/// PointerHandler, a Button or a Toggle). A press goes to that object; moves while held are
/// its drags; the release is its pointer-up, and a click when it comes up over the same
/// object (a Button presses, a Toggle flips).
class EventSystem {
public:
    /// Runs this frame's pointer events; a second call in the same frame does nothing.
    static void Process();
    /// The object that would receive a press at `screenPoint` (screen pixels); null when none.
    static GameObject* RaycastTarget(Vector2 screenPoint);
    /// The top-most widget under `screenPoint`, whether it answers pointers or not.
    static GameObject* Raycast(Vector2 screenPoint, const Canvas** canvas = nullptr);

private:
    static void Reset();
    friend struct EventSystemReset;
};
