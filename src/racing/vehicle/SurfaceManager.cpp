/*
 * Finds a ground row by exact, case-sensitive name in a linear scan; the first match wins, and the
 * pointer holds only until its vector is resized.
 */
#include "racing/vehicle/SurfaceManager.h"

namespace Tarvik {

namespace {
const SurfaceRow* Find(const std::vector<SurfaceRow>& rows, std::string_view name) {
    for (const auto& row : rows)
        if (row.match == name) return &row;
    return nullptr;
}
}  // namespace

const SurfaceRow* SurfaceManager::FindPhysicMaterial(std::string_view materialName) const {
    return Find(physicMaterialSurface, materialName);
}

const SurfaceRow* SurfaceManager::FindTerrain(std::string_view textureName) const {
    return Find(terrainSurfaceTypes, textureName);
}

}  // namespace Tarvik
