#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

class Scene;

/// A thing in a scene: a name, tag and layer, a transform (always its first component) and
/// more components. Created with Create; owned by the world until destroyed.
class GameObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    /// Makes an active object in the active scene, at the root or under `parent`.
    static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; runs OnEnable top-down or OnDisable in reverse through the
    /// children that change, and stops the routines of those that go inactive.
    void SetActive(bool value);
    /// The object's transform (its first component).
    Transform* transform() const { return transform_; }
    /// The scene this object belongs to (its root's).
    Scene scene() const;
    /// True when the tag is `value`.
    bool CompareTag(const std::string& value) const { return tag == value; }

    /// Adds a component of type T (constructed from `args`). Awake and OnEnable run at once
    /// when the object is active (after the whole tree while a scene or prefab is built).
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);

    /// The first component of type T; null when none.
    template <typename T> T* GetComponent() const;
    /// Every component of type T, in order.
    template <typename T> std::vector<T*> GetComponents() const;
    /// Self first, then children depth-first; only active objects unless `includeInactive`.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every component of type T on self and children, depth-first.
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Self first, then each parent up to the root.
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    /// Components in the order they were added (the transform first).
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// An active object by path ("/Canvas/Race Panel/CameraButton" from a root, "Panel/Button"
    /// from anywhere) or by bare name; null when none.
    static GameObject* Find(const std::string& path);
    /// The first active object with `tag`; null when none.
    static GameObject* FindWithTag(const std::string& tag);
    /// FindWithTag(tag).
    static GameObject* FindGameObjectWithTag(const std::string& tag) { return FindWithTag(tag); }
    /// Every active object with `tag`, in creation order.
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    using Match = bool (*)(const Component*);
    /// Non-template cores of the lookups above.
    Component* FindComponent(Match match) const;
    void FindComponents(Match match, std::vector<Component*>& out) const;
    Component* FindComponentInChildren(Match match, bool includeInactive) const;
    void FindComponentsInChildren(Match match, bool includeInactive, std::vector<Component*>& out) const;
    Component* FindComponentInParent(Match match, bool includeInactive) const;
    static Component* FindAnyComponent(Match match, bool includeInactive);
    static void FindAllComponents(Match match, bool includeInactive, std::vector<Component*>& out);

    ~GameObject() override;

private:
    explicit GameObject(std::string name);  // through Create: the world owns every object
    friend class World;
    friend class Lifecycle;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component, unsigned phases);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int sceneHandle_ = 0;  // meaningful on roots
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

namespace runtime_detail {
// Whether a class is a T depends on the class alone, and dynamic_cast finds it out by
// comparing type names along the class tree: remember the last few answers per T, keyed
// by the class's type_info (the game looks components up every step).
template <typename T>
bool Is(const Component* c) {
    struct Answer {
        const std::type_info* type;
        bool is;
    };
    constexpr unsigned kRemembered = 8;
    thread_local Answer answers[kRemembered] = {};
    thread_local unsigned next = 0;
    if (!c) return false;
    const std::type_info* type = &typeid(*c);
    for (const Answer& answer : answers)
        if (answer.type == type) return answer.is;
    bool is = dynamic_cast<const T*>(c) != nullptr;
    answers[next++ % kRemembered] = {type, is};
    return is;
}

template <typename T>
std::vector<T*> Cast(const std::vector<Component*>& found) {
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(static_cast<T*>(c));
    return out;
}

enum Phase : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };

template <typename T>
constexpr unsigned PhasesOf() {
    unsigned phases = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) phases |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) phases |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) phases |= kLateUpdate;
    return phases;
}
}  // namespace runtime_detail

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
    static_assert(!std::is_same_v<T, Transform>, "every object already has its one transform");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), runtime_detail::PhasesOf<T>());
    return raw;
}

template <typename T>
T* GameObject::GetComponent() const {
    return static_cast<T*>(FindComponent(&runtime_detail::Is<T>));
}
template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<Component*> found;
    FindComponents(&runtime_detail::Is<T>, found);
    return runtime_detail::Cast<T>(found);
}
template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    return static_cast<T*>(FindComponentInChildren(&runtime_detail::Is<T>, includeInactive));
}
template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    FindComponentsInChildren(&runtime_detail::Is<T>, includeInactive, found);
    return runtime_detail::Cast<T>(found);
}
template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    return static_cast<T*>(FindComponentInParent(&runtime_detail::Is<T>, includeInactive));
}

inline Transform* Component::transform() const { return gameObject_->transform(); }

template <typename T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T>
std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <typename T>
T* Object::FindObjectOfType(bool includeInactive) {
    return static_cast<T*>(GameObject::FindAnyComponent(&runtime_detail::Is<T>, includeInactive));
}
template <typename T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<Component*> found;
    GameObject::FindAllComponents(&runtime_detail::Is<T>, includeInactive, found);
    return runtime_detail::Cast<T>(found);
}
