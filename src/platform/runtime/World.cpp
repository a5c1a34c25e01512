/*
 * Keeps the game objects, the root order and the destroy queues in static state. Create adds an
 * object and links it into the transform tree, while Destroy only queues its target.
 * ProcessDestroys and DestroyScene drain the queue through RunDestroy, which disables and then
 * destroys each target, and Free releases the memory once the whole queue has run. Destroyed
 * objects therefore stay in memory, marked by destroyed_, until the pass ends.
 */
#include "platform/runtime/World.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/TimedCalls.h"
#include "platform/runtime/Transform.h"

std::vector<std::unique_ptr<GameObject>> World::objects_;
std::vector<Transform*> World::roots_;
std::vector<Object*> World::pending_;
std::vector<World::Delayed> World::delayed_;
int World::activeScene_ = 0;
bool World::clearing_ = false;
bool World::freeNeeded_ = false;

static const bool worldReset = StaticState::Register([] { World::Clear(); });

GameObject* World::Create(std::string name, Transform* parent) {
    if (parent && parent->gameObject()->destroyed()) {
        Debug::LogError("'{}' cannot go under '{}', which is destroyed: made at the root", name, parent->name());
        parent = nullptr;
    }
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    GameObject* object = objects_.back().get();
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = object;
    object->transform_ = transform.get();
    // components_ owns the transform and transform_ is a plain pointer to it. As the first
    // component it comes last in the reverse walks of DisableTree and DestroyTree.
    object->components_.push_back(std::move(transform));
    object->sceneHandle_ = activeScene_;
    // The index equals the current sibling count, so the new object goes after its siblings.
    object->transform_->AttachTo(parent, parent ? parent->childCount() : static_cast<int>(roots_.size()));
    object->activeInHierarchy_ = !parent || parent->gameObject()->activeInHierarchy();
    return object;
}

void World::Destroy(Object* object, float delaySeconds) {
    // Calls made by destructors during Clear end here, as do repeats for an object already
    // destroyed. One queued twice before that is caught by the same test in RunDestroy.
    if (!object || clearing_ || object->destroyed_) return;
    if (dynamic_cast<Transform*>(object)) {
        Debug::LogError("Destroying the transform of '{}' is not possible: destroy its game object",
                        static_cast<Transform*>(object)->name());
        return;
    }
    // A delay of 2.5 at time 10 is due at 12.5; zero or a negative delay joins the next pass.
    if (delaySeconds > 0)
        delayed_.push_back({object, Time::timeAsDouble() + delaySeconds});
    else
        pending_.push_back(object);
}

void World::DontDestroyOnLoad(Object* object) {
    if (!object || object->destroyed_) return;
    auto* gameObject = dynamic_cast<GameObject*>(object);
    if (!gameObject) gameObject = static_cast<Component*>(object)->gameObject();
    GameObject* root = gameObject->transform_->root()->gameObject();
    if (root != gameObject)
        Debug::LogWarning("DontDestroyOnLoad works on root objects: keeping '{}', the root of '{}'", root->name,
                          gameObject->name);
    // Marking the root is enough to keep its whole tree, because DestroyScene compares the handles
    // of roots only.
    root->sceneHandle_ = kDontDestroyOnLoadScene;
}

void World::ProcessDestroys() {
    double now = Time::timeAsDouble() + Time::kDueTolerance;
    for (Delayed& d : delayed_) {
        // An entry whose target is already destroyed stays here until Free drops it.
        if (d.target->destroyed_ || d.due > now) continue;
        pending_.push_back(d.target);
        d.target = nullptr;
    }
    std::erase_if(delayed_, [](const Delayed& d) { return d.target == nullptr; });
    // A hook may destroy more: those run in this same pass.
    for (size_t i = 0; i < pending_.size(); ++i) RunDestroy(pending_[i]);
    pending_.clear();
    Free();
}

void World::DestroyScene(int sceneHandle) {
    // Roots are queued first and destroyed afterwards, so roots_ is not being iterated while
    // RunDestroy detaches transforms.
    for (Transform* root : roots_)
        if (root->gameObject()->sceneHandle_ == sceneHandle) pending_.push_back(root->gameObject());
    // The loop goes by index because a hook may append to pending_, which would invalidate
    // iterators.
    for (size_t i = 0; i < pending_.size(); ++i) RunDestroy(pending_[i]);
    pending_.clear();
    Free();
}

void World::RunDestroy(Object* object) {
    if (object->destroyed_) return;
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        // Everything below is disabled before anything is destroyed, children first.
        DisableTree(gameObject);
        DestroyTree(gameObject);
        // Detaching follows both walks, so the object keeps its place in the tree while they run.
        gameObject->transform_->Detach();
        freeNeeded_ = true;
        return;
    }
    auto* component = static_cast<Component*>(object);
    component->destroyRequested_ = true;
    Lifecycle::Sync(component);
    Lifecycle::Destroy(component);
    freeNeeded_ = true;
}

void World::DisableTree(GameObject* object) {
    auto& children = object->transform_->children_;
    // Walks from the last child to the first and rechecks the bound, since a hook may shrink the
    // list during the walk.
    for (size_t i = children.size(); i-- > 0;)
        if (i < children.size()) DisableTree(children[i]->gameObject());
    auto& components = object->components_;
    for (size_t i = components.size(); i-- > 0;) {
        components[i]->destroyRequested_ = true;
        Lifecycle::Sync(components[i].get());
    }
}

void World::DestroyTree(GameObject* object) {
    // Marked before its children and components are destroyed, so a Destroy call on this object
    // from one of their hooks is ignored.
    object->destroyed_ = true;
    auto& children = object->transform_->children_;
    for (size_t i = children.size(); i-- > 0;)
        if (i < children.size()) DestroyTree(children[i]->gameObject());
    auto& components = object->components_;
    for (size_t i = components.size(); i-- > 0;)
        if (i < components.size()) Lifecycle::Destroy(components[i].get());
}

void World::Free() {
    if (!freeNeeded_) return;
    freeNeeded_ = false;
    // Components added to a dying object during its own destruction die with it.
    for (auto& object : objects_) {
        if (!object->destroyed_) continue;
        for (auto& c : object->components_) Lifecycle::Destroy(c.get(), false);
    }
    // Must precede the erasing below, because it reads destroyed_ through the target pointers.
    std::erase_if(delayed_, [](const Delayed& d) { return d.target->destroyed_; });
    // Both calls run while the destroyed objects and components are still in memory.
    Lifecycle::Forget();
    RoutineScheduler::Compact();
    for (auto& object : objects_)
        if (!object->destroyed_)
            std::erase_if(object->components_, [](const auto& c) { return c->destroyed_; });
    std::erase_if(objects_, [](const auto& object) { return object->destroyed_; });
}

void World::Clear() {
    clearing_ = true;
    RoutineScheduler::Clear();
    TimedCalls::Clear();
    Lifecycle::Clear();
    roots_.clear();
    pending_.clear();
    delayed_.clear();
    // Moving the list out leaves objects_ empty while the destructors run. The explicit clear of
    // doomed makes them run before clearing_ is reset; left to the end of the function, they would
    // run with Destroy accepting calls again.
    auto doomed = std::move(objects_);
    objects_.clear();
    doomed.clear();
    activeScene_ = 0;
    freeNeeded_ = false;
    clearing_ = false;
}
