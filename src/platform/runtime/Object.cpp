/*
 * Gives objects their ids and turns prefabs into live trees. The Instantiate overloads here differ
 * only in the placing step they hand to Build, which runs it on the finished root before the
 * Lifecycle batch ends; destruction and survival across scene loads are passed on to World.
 */
#include "platform/runtime/Object.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Prefab.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"

#include <exception>

namespace {
// Incremented before it is read, so the first object gets 1 and 0 is never handed out first.
std::uint64_t nextInstanceId = 0;

// Builds the tree with awakening held back, so Awake sees the placed, complete tree.
template <typename Place>
GameObject* Build(const Prefab* prefab, Place place) {
    if (!prefab) {
        Debug::LogError("Instantiate: no prefab given (is its path registered?)");
        return nullptr;
    }
    Lifecycle::BeginBatch();
    GameObject* root = nullptr;
    // A std::exception from the builder is logged and leaves root null, so placing is skipped,
    // EndBatch still closes the batch, and the caller gets null.
    try {
        root = prefab->Build();
        if (!root) Debug::LogError("Prefab '{}' built nothing", prefab->name());
    } catch (const std::exception& e) {
        Debug::LogError("Prefab '{}' failed to build: {}", prefab->name(), e.what());
    }
    if (root) {
        root->name = prefab->name() + "(Clone)";
        place(root->transform());
    }
    Lifecycle::EndBatch();
    return root;
}
}  // namespace

Object::Object() : instanceId_(++nextInstanceId) {}

void Object::Destroy(Object* object, float delaySeconds) { World::Destroy(object, delaySeconds); }

void Object::DontDestroyOnLoad(Object* object) { World::DontDestroyOnLoad(object); }

GameObject* Object::Instantiate(const Prefab* prefab) {
    return Build(prefab, [](Transform*) {});
}

GameObject* Object::Instantiate(const Prefab* prefab, const Vector3& position, const Quaternion& rotation) {
    return Build(prefab, [&](Transform* t) {
        t->setPosition(position);
        t->setRotation(rotation);
    });
}

GameObject* Object::Instantiate(const Prefab* prefab, Transform* parent) {
    return Build(prefab, [&](Transform* t) { t->SetParent(parent, false); });
}
