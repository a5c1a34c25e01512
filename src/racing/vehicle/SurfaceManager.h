#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/runtime/Component.h"

#include <string>
#include <string_view>
#include <vector>

class Prefab;

namespace Tarvik {

enum class SurfaceType { OnRoad = 0, OffRoad = 1 };

/// One kind of ground and the effects a wheel makes on it.
struct SurfaceRow {
    std::string surfaceName;
    SurfaceType surfaceType = SurfaceType::OnRoad;
    /// The terrain texture (terrain rows) or physics material (material rows) it matches.
    std::string match;
    const Prefab* skidParticle = nullptr;
    AudioClip skidSound;
    bool allowSkidmark = true;
    bool isPenaltySurface = false;
};

/// The scene's table of ground surfaces, read by every bike's wheels.
class SurfaceManager : public Component {
public:
    std::vector<SurfaceRow> terrainSurfaceTypes;
    std::vector<SurfaceRow> physicMaterialSurface;

    /// The material row whose material is called `materialName`; null when none.
    const SurfaceRow* FindPhysicMaterial(std::string_view materialName) const;
    /// The terrain row for texture `textureName`; null when none.
    const SurfaceRow* FindTerrain(std::string_view textureName) const;
};

}  // namespace Tarvik
