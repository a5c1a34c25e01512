/*
 * Looks layer names up in one table, where position is the layer number, and builds masks from
 * them.
 */
#include "platform/physics/LayerMask.h"

namespace {
// Slots 12 to 31 are null, so readers test the pointer first.
const char* const kNames[LayerMask::kLayerCount] = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
    "IgnoreCollision", "Track", "Vehicle", "",
};
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Otherwise an empty name would match the empty string in slot 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kNames[i] && name == kNames[i]) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount || !kNames[layer]) return {};
    return kNames[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (const auto& name : names) {
        int layer = NameToLayer(name);
        // "Track" and "Vehicle" give 512 | 1024 = 1536.
        if (layer >= 0) mask |= static_cast<int>(1u << layer);
    }
    return mask;
}
