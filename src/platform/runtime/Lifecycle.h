#pragma once

#include <exception>
#include <vector>

class Component;
class GameObject;

/// Calls the components' hooks at the right moments: brings each component's Awake /
/// OnEnable / OnDisable in line with its object's state, queues Start, and walks the
/// components that have FixedUpdate, Update or LateUpdate.
class Lifecycle {
public:
    /// Lists a new component in the update walks its class takes part in.
    static void Register(Component* component, unsigned phases);
    /// Runs whichever of Awake, OnEnable and OnDisable the component's state now calls for.
    static void Sync(Component* component);
    /// After an object's active flag or parent changed: updates activeInHierarchy below it
    /// and runs OnEnable top-down or OnDisable in reverse.
    static void RefreshActivation(GameObject* object);

    /// While a scene or prefab is built, components wait to awaken until the whole tree is
    /// there (so their fields are set and their neighbours exist). Nests.
    static void BeginBatch();
    /// Ends a batch; the outermost end awakens the waiting components in creation order.
    static void EndBatch();
    /// True while a scene or prefab is being built.
    static bool batching() { return batchDepth_ > 0; }

    /// Runs Start on every enabled component that has not started yet.
    static void RunStarts();
    /// FixedUpdate of every started, enabled component that has one.
    static void RunFixedUpdate();
    /// Update of every started, enabled component that has one.
    static void RunUpdate();
    /// LateUpdate of every started, enabled component that has one.
    static void RunLateUpdate();

    /// Marks a component destroyed: OnDestroy (if it ever awoke and `callHook`), its timed
    /// calls and routines dropped. It is freed with the next clean-up.
    static void Destroy(Component* component, bool callHook = true);
    /// Drops destroyed components from every list (before they are freed).
    static void Forget();
    /// Empties every list (a fresh world).
    static void Clear();

private:
    using Hook = void (Component::*)();
    static void Call(Component* component, Hook hook, const char* hookName);
    // The hook a template argument, so each walk makes a plain virtual call in its own loop.
    template <Hook hook>
    static void Walk(std::vector<Component*>& list, const char* hookName);
    // Calls `hook` on the component, a throw logged and swallowed; inline, so a walk's loop
    // pays no call of its own per component, the error report kept out of line.
    template <typename Method>
    [[gnu::always_inline]] static void Guarded(Component* component, Method hook, const char* hookName) {
        try {
            (component->*hook)();
        } catch (const std::exception& e) {
            Failed(component, hookName, e.what());
        } catch (...) {
            Failed(component, hookName, nullptr);
        }
    }
    static void Failed(const Component* component, const char* hookName, const char* what);
    static void SetActiveInHierarchy(GameObject* object, bool active);
    static void EnableTree(GameObject* object);
    static void DisableTree(GameObject* object);

    static std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
    static std::vector<Component*> starts_;
    static std::vector<Component*> waitingToAwake_;
    static int batchDepth_;
};
