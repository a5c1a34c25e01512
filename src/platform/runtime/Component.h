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
    inline Transform* transform() const;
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

    /// The object's first component of type T; null when none.
    template <typename T> T* GetComponent() const;
    /// Every component of type T on the object.
    template <typename T> std::vector<T*> GetComponents() const;
    /// GameObject::GetComponentInChildren on this object.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    /// GameObject::GetComponentsInChildren on this object.
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// GameObject::GetComponentInParent on this object.
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;

    /// Once, when the object is first active (after its whole scene or prefab is built).
    virtual void Awake() {}
    /// Each time the component becomes enabled on an active object.
    virtual void OnEnable() {}
    /// Once, before the first FixedUpdate or Update.
    virtual void Start() {}
    /// Every fixed step (Time::fixedDeltaTime() seconds), before physics.
    virtual void FixedUpdate() {}
    /// Every frame.
    virtual void Update() {}
    /// Every frame, after every Update, timed call and routine.
    virtual void LateUpdate() {}
    /// Each time the component stops being enabled on an active object.
    virtual void OnDisable() {}
    /// Once, when a component that ever woke is destroyed.
    virtual void OnDestroy() {}
    /// When the object's body starts touching another (from the physics layer).
    virtual void OnCollisionEnter(const Collision&) {}
    /// When another collider enters a trigger of this object.
    virtual void OnTriggerEnter(Collider&) {}
    /// Every fixed step while another collider stays in a trigger of this object.
    virtual void OnTriggerStay(Collider&) {}
    /// When another collider leaves a trigger of this object.
    virtual void OnTriggerExit(Collider&) {}
    /// When the animator sets up inverse kinematics for `layerIndex`.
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

    /// A component method that a timed call makes.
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
