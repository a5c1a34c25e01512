/*
 * Turns the frame's mouse and touch state into down, drag, up and click calls on widgets. Process
 * first forgets held pointers whose target or canvas no longer qualifies, then handles the mouse,
 * then the touches. A press finds its target by a hit test and a walk up the parents, and keeps it
 * in a Pointer slot; later drags and the release go to that stored target, wherever the pointer is
 * by then. The slots, the finger records and the search buffers are shared by these functions, so
 * the order of calls within a frame matters.
 */
#include "platform/uikit/EventSystem.h"

#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/PointerHandler.h"
#include "platform/uikit/RectTransform.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/Toggle.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

struct Pointer {
    bool active = false;
    int id = 0;
    GameObject* target = nullptr;
    const Canvas* canvas = nullptr;
    Vector2 press, last;  // canvas pixels
};

// Slot 0 is the mouse, the others fingers.
std::array<Pointer, Input::kMaxTouches + 1> pointers;
int processedFrame = -1;
std::vector<Component*> scratch;  // reused: no allocation once they have grown
std::vector<const Canvas*> canvases;

bool IsCanvas(const Component* c) { return dynamic_cast<const Canvas*>(c) != nullptr; }

// A disabled component does not count, so the press climbs on to an ancestor. A Button counts even
// when not interactable: it still takes the press, and Button::Press refuses it at the click.
bool IsAnswering(const Component* c) {
    if (!c->isActiveAndEnabled()) return false;
    if (auto* handler = dynamic_cast<const PointerHandler*>(c)) return handler->interactable;
    return dynamic_cast<const Button*>(c) || dynamic_cast<const Toggle*>(c);
}

bool Answers(const GameObject* object) {
    for (const auto& c : object->components())
        if (IsAnswering(c.get())) return true;
    return false;
}

bool IsGraphicOrWidget(const GameObject* object) {
    for (const auto& c : object->components()) {
        const Component* p = c.get();
        if (dynamic_cast<const Image*>(p) || dynamic_cast<const Text*>(p) || dynamic_cast<const PointerHandler*>(p) ||
            dynamic_cast<const Button*>(p) || dynamic_cast<const Toggle*>(p))
            return true;
    }
    return false;
}

// Top-most first: later children are drawn over earlier ones and over their parent.
GameObject* HitIn(Transform* node, Vector2 point) {
    GameObject* object = node->gameObject();
    // An inactive object hides its whole subtree from the hit test.
    if (!object->activeInHierarchy()) return nullptr;
    // Children are tried before this node's own rectangle is looked at, so a child that sticks out
    // of its parent can still be hit.
    for (int i = node->childCount() - 1; i >= 0; --i)
        if (GameObject* hit = HitIn(node->GetChild(i), point)) return hit;
    auto* widget = object->GetComponent<RectTransform>();
    if (!widget || !widget->enabled() || !widget->raycastTarget || !IsGraphicOrWidget(object)) return nullptr;
    return widget->rect().Contains(point) ? object : nullptr;
}

void ActiveCanvases(std::vector<const Canvas*>& out) {
    scratch.clear();
    GameObject::FindAllComponents(&IsCanvas, false, scratch);
    out.clear();
    for (Component* c : scratch)
        if (c->isActiveAndEnabled()) out.push_back(static_cast<const Canvas*>(c));
    // The stable sort keeps canvases of equal order in the sequence the search found them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
}

// Starts at the hit object itself and climbs, so a label inside a button resolves to the button. A
// null hit gives null.
GameObject* Resolve(GameObject* hit) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (Answers(t->gameObject())) return t->gameObject();
    return nullptr;
}

template <typename Call>
void EachHandler(GameObject* target, Call call) {
    for (const auto& c : target->components()) {
        auto* handler = dynamic_cast<PointerHandler*>(c.get());
        if (handler && handler->isActiveAndEnabled() && handler->interactable) call(*handler);
    }
}

// Call this once per event, not once per handler, because it advances pointer.last: from x 10 to x
// 14 the delta is 4, and a second call would report 0.
PointerEventData DataFor(Pointer& pointer, Vector2 screenPoint) {
    Vector2 position = pointer.canvas->ScreenToCanvas(screenPoint);
    PointerEventData data{pointer.id, position, position - pointer.last, pointer.press, pointer.canvas};
    pointer.last = position;
    return data;
}

void Press(Pointer& pointer, int id, Vector2 screenPoint) {
    const Canvas* canvas = nullptr;
    GameObject* target = Resolve(EventSystem::Raycast(screenPoint, &canvas));
    // With no target the slot stays inactive, so this pointer gets no drags or release.
    if (!target) return;
    Vector2 position = canvas->ScreenToCanvas(screenPoint);
    // The last position starts at the press itself, so the down event carries a zero delta.
    pointer = Pointer{true, id, target, canvas, position, position};
    PointerEventData data = DataFor(pointer, screenPoint);
    EachHandler(target, [&](PointerHandler& h) { h.OnPointerDown(data); });
}

void Drag(Pointer& pointer, Vector2 screenPoint) {
    // An unmoved pointer raises no drag, which also covers the Drag call that follows a press in
    // the same frame.
    if (!pointer.active || pointer.canvas->ScreenToCanvas(screenPoint) == pointer.last) return;
    PointerEventData data = DataFor(pointer, screenPoint);
    EachHandler(pointer.target, [&](PointerHandler& h) { h.OnDrag(data); });
}

void Click(GameObject* target, const PointerEventData& data) {
    for (const auto& c : target->components()) {
        Component* p = c.get();
        // Tested at each component's turn, so one disabled by an earlier component's click is
        // skipped.
        if (!p->isActiveAndEnabled()) continue;
        if (auto* button = dynamic_cast<Button*>(p)) button->Press();
        if (auto* toggle = dynamic_cast<Toggle*>(p)) toggle->setIsOn(!toggle->isOn());
        if (auto* handler = dynamic_cast<PointerHandler*>(p); handler && handler->interactable)
            handler->OnPointerClick(data);
    }
}

// A canceled pointer still gets its pointer-up, so handlers can end what they began, but no click.
void Release(Pointer& pointer, Vector2 screenPoint, bool canceled) {
    if (!pointer.active) return;
    pointer.active = false;
    PointerEventData data = DataFor(pointer, screenPoint);
    EachHandler(pointer.target, [&](PointerHandler& h) { h.OnPointerUp(data); });
    // The hit test runs again after the pointer-up handlers, so a widget they hide is not clicked.
    if (!canceled && EventSystem::RaycastTarget(screenPoint) == pointer.target) Click(pointer.target, data);
}

// A held pointer's widget may have been destroyed or hidden since it was pressed.
void DropLostTargets() {
    bool any = std::any_of(pointers.begin(), pointers.end(), [](const Pointer& p) { return p.active; });
    if (!any) return;
    // Must run before scratch is filled below, because it clears and uses the same buffer.
    ActiveCanvases(canvases);
    scratch.clear();
    GameObject::FindAllComponents(&IsAnswering, false, scratch);
    for (Pointer& pointer : pointers) {
        if (!pointer.active) continue;
        // Targets are compared by address only, since a destroyed object must not be dereferenced.
        bool alive = std::any_of(scratch.begin(), scratch.end(),
                                 [&](Component* c) { return c->gameObject() == pointer.target; });
        if (alive) alive = std::find(canvases.begin(), canvases.end(), pointer.canvas) != canvases.end();
        // The pointer is dropped without a pointer-up. A finger still held down does not press
        // again until it counts as new.
        if (!alive) pointer.active = false;
    }
}

// Press, drag and release are checked in this order, so a button that goes down and up within one
// frame still makes a full click.
void ProcessMouse() {
    Pointer& mouse = pointers[0];
    Vector2 screen = Input::mousePosition();
    if (Input::GetMouseButtonDown(0) && !mouse.active) Press(mouse, PointerEventData::kMousePointer, screen);
    Drag(mouse, screen);
    if (Input::GetMouseButtonUp(0)) Release(mouse, screen, false);
}

Pointer* SlotOf(int fingerId) {
    for (std::size_t i = 1; i < pointers.size(); ++i)
        if (pointers[i].active && pointers[i].id == fingerId) return &pointers[i];
    return nullptr;
}

Pointer* FreeSlot() {
    for (std::size_t i = 1; i < pointers.size(); ++i)
        if (!pointers[i].active) return &pointers[i];
    return nullptr;
}

// When a finger id was last reported, and whether it was lifted then; NewFinger compares this with
// the current frame.
struct FingerSeen {
    int frame = -1;
    bool lifted = true;
};
std::array<FingerSeen, Input::kMaxTouches> fingersSeen;

bool Lifted(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// True for a finger not seen in the previous frame: it began now, or touched and lifted
// within this frame. A finger that slid onto a widget from elsewhere is not new.
bool NewFinger(const Touch& touch) {
    if (touch.phase == TouchPhase::Began) return true;
    if (touch.fingerId < 0 || touch.fingerId >= Input::kMaxTouches) return false;
    const FingerSeen& seen = fingersSeen[static_cast<std::size_t>(touch.fingerId)];
    // At frame 42, a finger last seen held in frame 41 is not new; one last seen in frame 40, or
    // lifted in 41, is.
    return seen.frame != Time::frameCount() - 1 || seen.lifted;
}

void RememberFinger(const Touch& touch) {
    if (touch.fingerId < 0 || touch.fingerId >= Input::kMaxTouches) return;
    fingersSeen[static_cast<std::size_t>(touch.fingerId)] = {Time::frameCount(), Lifted(touch.phase)};
}

void ProcessTouch(const Touch& touch) {
    Pointer* pointer = SlotOf(touch.fingerId);
    // Must be asked before RememberFinger: once the record holds the current frame, it no longer
    // equals the previous one and a held finger would look new.
    bool fresh = NewFinger(touch);
    RememberFinger(touch);
    if (!pointer && fresh) {
        if (Pointer* free = FreeSlot()) {
            Press(*free, touch.fingerId, touch.position);
            // Press leaves the slot inactive when nothing answers under the finger.
            if (free->active) pointer = free;
        }
    }
    if (!pointer) return;
    if (Lifted(touch.phase)) {
        Release(*pointer, touch.position, touch.phase == TouchPhase::Canceled);
        return;
    }
    Drag(*pointer, touch.position);
}

}  // namespace

// Its constructor registers the reset during static initialisation. It stands outside the unnamed
// namespace to match the friend declaration that lets it call the private Reset.
struct EventSystemReset {
    EventSystemReset() { StaticState::Register([] { EventSystem::Reset(); }); }
};
static const EventSystemReset eventSystemReset;

void EventSystem::Reset() {
    pointers = {};
    fingersSeen = {};
    // Frame numbers may start over after a reset, and a stale one could make Process skip a frame.
    processedFrame = -1;
}

void EventSystem::Process() {
    if (processedFrame == Time::frameCount()) return;
    // Recorded before events go out, so a handler that calls Process again does not start a second
    // pass.
    processedFrame = Time::frameCount();
    // Comes first, so the drags and releases below do not reach a target that is already gone.
    DropLostTargets();
    ProcessMouse();
    for (int i = 0; i < Input::touchCount(); ++i) ProcessTouch(Input::GetTouch(i));
}

// The first canvas with a hit wins, and canvasHit is written only then.
GameObject* EventSystem::Raycast(Vector2 screenPoint, const Canvas** canvasHit) {
    ActiveCanvases(canvases);
    for (const Canvas* canvas : canvases) {
        if (GameObject* hit = HitIn(canvas->transform(), canvas->ScreenToCanvas(screenPoint))) {
            if (canvasHit) *canvasHit = canvas;
            return hit;
        }
    }
    return nullptr;
}

GameObject* EventSystem::RaycastTarget(Vector2 screenPoint) { return Resolve(Raycast(screenPoint)); }
