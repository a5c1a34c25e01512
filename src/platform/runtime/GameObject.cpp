/*
 * Implements component ownership, activation and the object searches, leaving hook order to
 * Lifecycle and creation to World. Attach takes a component over and registers it; SetActive flips
 * the object's own flag and lets Lifecycle recompute activeInHierarchy_, the cached result that
 * the filtered searches read instead of climbing the parents. The header's templates pass a type
 * test as the Match, so the walks here handle plain Component pointers and the templates cast the
 * results back.
 */
#include "platform/runtime/GameObject.h"

#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"

#include <string_view>

GameObject::GameObject(std::string name) : name(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Create(std::move(name), parent);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // Under an inactive parent the own flag still changes, but activeInHierarchy_ stays false and
    // no hook runs.
    Lifecycle::RefreshActivation(this);
}

Scene GameObject::scene() const {
    return SceneManager::SceneOfHandle(transform_->root()->gameObject()->sceneHandle_);
}

void GameObject::Attach(std::unique_ptr<Component> component, unsigned phases) {
    Component* c = component.get();
    // Set before Sync, which reads the object's state through this pointer and may run an Awake
    // that looks up neighbours.
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    Lifecycle::Register(c, phases);
    // During a batch, Register has put the component on the waiting list, and the outermost
    // EndBatch syncs it.
    if (!Lifecycle::batching()) Lifecycle::Sync(c);
}

Component* GameObject::FindComponent(Match match) const {
    for (const auto& c : components_)
        if (match(c.get())) return c.get();
    return nullptr;
}

// Appends without clearing `out`, which lets FindComponentsInChildren gather a whole subtree in
// one vector.
void GameObject::FindComponents(Match match, std::vector<Component*>& out) const {
    for (const auto& c : components_)
        if (match(c.get())) out.push_back(c.get());
}

Component* GameObject::FindComponentInChildren(Match match, bool includeInactive) const {
    // Nothing below an inactive object is active in the hierarchy, so the whole branch can be
    // skipped.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (Component* found = FindComponent(match)) return found;
    for (Transform* child : transform_->children_)
        if (Component* found = child->gameObject()->FindComponentInChildren(match, includeInactive)) return found;
    return nullptr;
}

void GameObject::FindComponentsInChildren(Match match, bool includeInactive, std::vector<Component*>& out) const {
    if (!includeInactive && !activeInHierarchy_) return;
    FindComponents(match, out);
    for (Transform* child : transform_->children_)
        child->gameObject()->FindComponentsInChildren(match, includeInactive, out);
}

Component* GameObject::FindComponentInParent(Match match, bool includeInactive) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject* object = t->gameObject();
        // The climb goes on past an inactive object, because its parent may still be active.
        if (!includeInactive && !object->activeInHierarchy_) continue;
        if (Component* found = object->FindComponent(match)) return found;
    }
    return nullptr;
}

Component* GameObject::FindAnyComponent(Match match, bool includeInactive) {
    for (const auto& object : World::objects()) {
        if (object->destroyed() || (!includeInactive && !object->activeInHierarchy_)) continue;
        if (Component* found = object->FindComponent(match)) return found;
    }
    return nullptr;
}

void GameObject::FindAllComponents(Match match, bool includeInactive, std::vector<Component*>& out) {
    for (const auto& object : World::objects())
        if (!object->destroyed() && (includeInactive || object->activeInHierarchy_)) object->FindComponents(match, out);
}

GameObject* GameObject::Find(const std::string& path) {
    if (path.empty()) return nullptr;
    bool fromRoot = path.front() == '/';
    std::string_view rest(path);
    if (fromRoot) rest.remove_prefix(1);
    size_t slash = rest.find('/');
    std::string_view head = rest.substr(0, slash);
    // "/Canvas/Panel/Button" splits into head "Canvas" and tail "Panel/Button". Without a slash,
    // npos + 1 would wrap to 0 and the tail would repeat the head, hence the explicit empty case.
    std::string tail(slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1));
    auto tryFrom = [&](const GameObject* start) -> GameObject* {
        if (start->destroyed() || !start->activeInHierarchy_ || start->name != head) return nullptr;
        Transform* target = tail.empty() ? start->transform_ : start->transform_->Find(tail);
        // The target needs its own check, since an inactive child can sit below an active start. A
        // null here lets the search go on to the next object with the same name.
        return target && target->gameObject()->activeInHierarchy_ ? target->gameObject() : nullptr;
    };
    if (fromRoot) {
        for (Transform* root : World::roots())
            if (GameObject* found = tryFrom(root->gameObject())) return found;
    } else {
        // A relative path may start at any depth: "Panel/Button" tries each active "Panel" in list
        // order until one leads to an active "Button".
        for (const auto& object : World::objects())
            if (GameObject* found = tryFrom(object.get())) return found;
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (const auto& object : World::objects())
        if (!object->destroyed() && object->activeInHierarchy_ && object->tag == tag) return object.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> found;
    for (const auto& object : World::objects())
        if (!object->destroyed() && object->activeInHierarchy_ && object->tag == tag) found.push_back(object.get());
    return found;
}
