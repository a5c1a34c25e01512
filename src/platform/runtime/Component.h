#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class Collider;
class Collision;
class Coroutine;
class Routine;

/// A piece of behaviour on a game object. The runtime calls the hooks in this order: Awake
/// when the object is first active, OnEnable, Start before the first Update, then every
/// fixed step FixedUpdate and every frame Update and LateUpdate; OnDisable and OnDestroy on
/// the way out. Override the hooks as public members: only components whose class
/// overrides Update, FixedUpdate or LateUpdate are walked in that phase.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    /// The object this component is on.
    GameObject* gameObject() const { return gameObject_; }
    /// The object's transform.
    Transform* transform() const;
    /// Whether the component wants its updates (default true).
    bool enabled() const { return enabled_; }
    /// Enables or disables; runs OnEnable/OnDisable when the object is active.
    void setEnabled(bool value);
    /// Enabled, on an object active in the hierarchy, and awake.
    bool isActiveAndEnabled() const { return onEnabled_; }
    /// The object's name.
    const std::string& name() const;
    /// The object's tag.
    const std::string& tag() const;
    /// True when the object's tag is `value`.
    bool CompareTag(const std::string& value) const;

    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}

    /// Calls `method` on this component after `seconds` of scaled time.
    template <typename T>
    void Invoke(void (T::*method)(), float seconds) {
        InvokeRepeating(method, seconds, 0.0f, false);
    }
    /// Calls `method` after `seconds`, then every `repeatRate` seconds (scaled; must be > 0).
    template <typename T>
    void InvokeRepeating(void (T::*method)(), float seconds, float repeatRate) {
        InvokeRepeating(method, seconds, repeatRate, true);
    }
    /// Drops every pending timed call of this component.
    void CancelInvoke();
    /// Drops the pending timed calls of `method`.
    template <typename T>
    void CancelInvoke(void (T::*method)()) { CancelInvokeOf(AsOwnMethod(method)); }
    /// True while this component has a pending timed call.
    bool IsInvoking() const;
    /// True while `method` has a pending timed call on this component.
    template <typename T>
    bool IsInvoking(void (T::*method)()) const { return IsInvokingOf(AsOwnMethod(method)); }

    /// Runs `routine` now up to its first wait; it then resumes as its waits come due. The
    /// object must be active. Stops when the object is deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine);
    /// Stops one routine started on this component; nothing when it already ended.
    void StopCoroutine(const Coroutine& coroutine);
    /// Stops every routine started on this component.
    void StopAllCoroutines();

    using Method = void (Component::*)();

private:
    friend class GameObject;
    friend class World;
    friend class Lifecycle;

    template <typename T>
    static Method AsOwnMethod(void (T::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "timed calls take a method of a component");
        return static_cast<Method>(method);
    }
    template <typename T>
    void InvokeRepeating(void (T::*method)(), float seconds, float repeatRate, bool repeat) {
        ScheduleInvoke(AsOwnMethod(method), seconds, repeatRate, repeat);
    }
    void ScheduleInvoke(Method method, float seconds, float repeatRate, bool repeat);
    void CancelInvokeOf(Method method);
    bool IsInvokingOf(Method method) const;

    GameObject* gameObject_ = nullptr;
    unsigned phases_ = 0;     // which update walks list this component
    int routineCount_ = 0;    // live routines, so deactivation skips the scan when none
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnabled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
    friend class RoutineScheduler;
};

#include "platform/runtime/GameObject.h"
