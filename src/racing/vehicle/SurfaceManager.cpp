#include "racing/vehicle/SurfaceManager.h"

namespace Tarvik {

namespace {
const SurfaceRow* Find(const std::vector<SurfaceRow>& rows, const std::string& name) {
    for (const auto& row : rows)
        if (row.match == name) return &row;
    return nullptr;
}
}  // namespace

const SurfaceRow* SurfaceManager::FindPhysicMaterial(const std::string& materialName) const {
    return Find(physicMaterialSurface, materialName);
}

const SurfaceRow* SurfaceManager::FindTerrain(const std::string& textureName) const {
    return Find(terrainSurfaceTypes, textureName);
}

}  // namespace Tarvik
