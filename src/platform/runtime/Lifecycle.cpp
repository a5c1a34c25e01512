/*
 * Drives component hooks from flags kept on each component and from static lists shared by the
 * whole program. Register lists a component, Sync compares its flags with its object's state and
 * runs Awake, OnEnable or OnDisable, and RunStarts works off the queue that Sync fills. The update
 * walks then call components that are both enabled and started. Hooks can call back into this
 * code, so flags change before the hook they guard runs. Destroy leaves pointers in the lists, so
 * Forget must run before the components are freed.
 */
#include "platform/runtime/Lifecycle.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/TimedCalls.h"
#include "platform/runtime/Transform.h"

#include <exception>

std::vector<Component*> Lifecycle::fixedUpdaters_, Lifecycle::updaters_, Lifecycle::lateUpdaters_;
std::vector<Component*> Lifecycle::starts_;
std::vector<Component*> Lifecycle::waitingToAwake_;
int Lifecycle::batchDepth_ = 0;

void Lifecycle::Register(Component* component, unsigned phases) {
    component->phases_ = phases;
    // The phases are bits: 5 (1 + 4) lists the component for FixedUpdate and LateUpdate but not
    // for Update.
    if (phases & runtime_detail::kFixedUpdate) fixedUpdaters_.push_back(component);
    if (phases & runtime_detail::kUpdate) updaters_.push_back(component);
    if (phases & runtime_detail::kLateUpdate) lateUpdaters_.push_back(component);
    if (batching()) waitingToAwake_.push_back(component);
}

void Lifecycle::Call(Component* component, Hook hook, const char* hookName) {
    // One faulty component must not stop the frame for everyone else.
    Guarded(component, hook, hookName);
}

void Lifecycle::Failed(const Component* component, const char* hookName, const char* what) {
    if (what)
        Debug::LogError("{} of a component on '{}' failed: {}", hookName, component->name(), what);
    else
        Debug::LogError("{} of a component on '{}' failed", hookName, component->name());
}

void Lifecycle::Sync(Component* c) {
    if (c->destroyed_) return;
    const GameObject* object = c->gameObject_;
    // Evaluated afresh at each use, because Awake may deactivate the object or request
    // destruction.
    auto active = [&] { return object->activeInHierarchy_ && !c->destroyRequested_; };
    if (active() && !c->awoken_) {
        if (batching()) return;  // its batch awakens it
        c->awoken_ = true;
        Call(c, &Component::Awake, "Awake");
    }
    // Awake runs even on a disabled component; enabled_ is read after it, so an Awake that clears
    // the flag prevents OnEnable.
    bool wanted = active() && c->enabled_ && c->awoken_;
    if (wanted && !c->onEnabled_) {
        c->onEnabled_ = true;
        // startQueued_ keeps a component that is switched off and on before its Start from being
        // queued twice.
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            starts_.push_back(c);
        }
        Call(c, &Component::OnEnable, "OnEnable");
    } else if (!wanted && c->onEnabled_) {
        c->onEnabled_ = false;
        Call(c, &Component::OnDisable, "OnDisable");
    }
    // Disabling the component alone leaves its routines running; an inactive object or a requested
    // destruction stops them.
    if (!active() && c->routineCount_ > 0) RoutineScheduler::StopAll(c);
}

void Lifecycle::RefreshActivation(GameObject* object) {
    const Transform* parent = object->transform_->parent();
    bool now = object->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    if (now == object->activeInHierarchy_) return;
    // The whole subtree gets its new flags before the first hook runs, so hooks see the final
    // state of their relatives.
    SetActiveInHierarchy(object, now);
    if (now)
        EnableTree(object);
    else
        DisableTree(object);
}

void Lifecycle::SetActiveInHierarchy(GameObject* object, bool active) {
    object->activeInHierarchy_ = active;
    for (Transform* child : object->transform_->children_)
        SetActiveInHierarchy(child->gameObject(), active && child->gameObject()->activeSelf_);
}

void Lifecycle::EnableTree(GameObject* object) {
    // Indices, not iterators: a hook may add components or children as we go.
    auto& components = object->components_;
    // The flag is tested again each round, so a hook that deactivates the object ends the walk.
    // For a child that is itself inactive, both loops end at once.
    for (size_t i = 0; i < components.size() && object->activeInHierarchy_; ++i) Sync(components[i].get());
    auto& children = object->transform_->children_;
    for (size_t i = 0; i < children.size() && object->activeInHierarchy_; ++i)
        EnableTree(children[i]->gameObject());
}

void Lifecycle::DisableTree(GameObject* object) {
    auto& children = object->transform_->children_;
    for (size_t i = children.size(); i-- > 0;)
        if (i < children.size()) DisableTree(children[i]->gameObject());
    auto& components = object->components_;
    for (size_t i = components.size(); i-- > 0;)
        if (i < components.size()) Sync(components[i].get());
}

void Lifecycle::Destroy(Component* c, bool callHook) {
    if (c->destroyed_) return;
    // Marked before the hook, so a Destroy called from within OnDestroy returns at once.
    c->destroyed_ = true;
    if (callHook && c->awoken_) Call(c, &Component::OnDestroy, "OnDestroy");
    // Cancelled after OnDestroy, so calls that the hook itself schedules are dropped too.
    TimedCalls::CancelAll(c);
    RoutineScheduler::StopAll(c);
}

void Lifecycle::BeginBatch() { ++batchDepth_; }

void Lifecycle::EndBatch() {
    // An unmatched end is ignored. With two batches open, the inner end lowers the depth to 1 and
    // returns; the outer one reaches 0, so Sync no longer holds Awake back.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // An Awake may build another batch: that one gets a fresh list.
    std::vector<Component*> waiting;
    waiting.swap(waitingToAwake_);
    for (Component* c : waiting) Sync(c);
}

void Lifecycle::RunStarts() {
    // The size is read each round, so components queued by a Start get theirs in the same pass.
    for (size_t i = 0; i < starts_.size(); ++i) {
        Component* c = starts_[i];
        // Cleared even when the component is skipped, so one disabled before its Start can be
        // queued again when re-enabled.
        c->startQueued_ = false;
        if (c->destroyed_ || !c->onEnabled_ || c->started_) continue;
        c->started_ = true;
        Call(c, &Component::Start, "Start");
    }
    starts_.clear();
}

template <Lifecycle::Hook hook>
void Lifecycle::Walk(std::vector<Component*>& list, const char* hookName) {
    // Components added during the walk have not started: they join from the next walk.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (c->onEnabled_ && c->started_) Guarded(c, hook, hookName);
    }
}

void Lifecycle::RunFixedUpdate() { Walk<&Component::FixedUpdate>(fixedUpdaters_, "FixedUpdate"); }
void Lifecycle::RunUpdate() { Walk<&Component::Update>(updaters_, "Update"); }
void Lifecycle::RunLateUpdate() { Walk<&Component::LateUpdate>(lateUpdaters_, "LateUpdate"); }

void Lifecycle::Forget() {
    // Reads the flag through each pointer, so the components must still be alive here.
    auto gone = [](const Component* c) { return c->destroyed_; };
    std::erase_if(fixedUpdaters_, gone);
    std::erase_if(updaters_, gone);
    std::erase_if(lateUpdaters_, gone);
    std::erase_if(starts_, gone);
    std::erase_if(waitingToAwake_, gone);
}

void Lifecycle::Clear() {
    fixedUpdaters_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    starts_.clear();
    waitingToAwake_.clear();
    // Closes any open batch without awakening its components.
    batchDepth_ = 0;
}
