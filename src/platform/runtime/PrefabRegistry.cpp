/*
 * Owns the prefabs in a map keyed by full path, which Register fills and the lookups read. The
 * callback given to StaticState empties the map, and pointers handed out earlier dangle from then
 * on.
 */
#include "platform/runtime/PrefabRegistry.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/StaticState.h"

#include <map>
#include <memory>

namespace {
// A function-local static is built on first use, so registration works during static
// initialisation in any order.
std::map<std::string, std::unique_ptr<Prefab>>& Prefabs() {
    static std::map<std::string, std::unique_ptr<Prefab>> prefabs;
    return prefabs;
}
const bool prefabsReset = StaticState::Register([] { Prefabs().clear(); });
}  // namespace

const Prefab* PrefabRegistry::Register(const std::string& path, Prefab::Builder builder) {
    auto slash = path.find_last_of('/');
    Prefab prefab(slash == std::string::npos ? path : path.substr(slash + 1), std::move(builder));
    auto& slot = Prefabs()[path];
    // Moving into the existing Prefab keeps its address, so earlier pointers see the new template.
    if (slot) {
        Debug::LogWarning("Prefab '{}' was already registered: replaced", path);
        *slot = std::move(prefab);
    } else {
        slot = std::make_unique<Prefab>(std::move(prefab));
    }
    return slot.get();
}

const Prefab* PrefabRegistry::Find(const std::string& path) {
    auto it = Prefabs().find(path);
    if (it != Prefabs().end()) return it->second.get();
    Debug::LogError("No prefab is registered at '{}'", path);
    return nullptr;
}

bool PrefabRegistry::Contains(const std::string& path) { return Prefabs().count(path) != 0; }
