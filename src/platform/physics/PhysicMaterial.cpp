/*
 * Keeps one shared material per name in a process-wide table that is emptied when the static state
 * is reset.
 */
#include "platform/physics/PhysicMaterial.h"

#include "platform/runtime/StaticState.h"

#include <map>
#include <memory>

namespace {
// std::map keeps each material at one address for the colliders that point at it.
std::map<std::string, std::unique_ptr<PhysicMaterial>>& Library() {
    static std::map<std::string, std::unique_ptr<PhysicMaterial>> library;
    return library;
}
const bool registered = StaticState::Register([] { Library().clear(); });
}  // namespace

PhysicMaterial* PhysicMaterial::Get(const std::string& name) {
    // An unknown name gets an empty slot here, so the test below builds its material just once.
    auto& slot = Library()[name];
    if (!slot) {
        slot = std::make_unique<PhysicMaterial>();
        slot->name = name;
    }
    return slot.get();
}

PhysicMaterial* PhysicMaterial::Find(const std::string& name) {
    auto found = Library().find(name);
    return found == Library().end() ? nullptr : found->second.get();
}
