#pragma once

#include "platform/render/Mesh.h"
#include "racing/track/TrackGeometry.h"

#include <memory>
#include <string>

class GameObject;
class Transform;

namespace Tarvik {

class TrackLayout;

/// Builds a race scene's track from a track file: the "Track" root with road, kerbs,
/// shoulders, ground and barriers (meshes with their colliders and physics materials
/// "OnRoad" / "OffRoad"), route nodes and start grid for both directions, start-line
/// markings, the finish trigger, checkpoint gates, nitro and brake zones and tree holders.
/// The mirrored direction's containers start inactive; the mirror setter switches them.
class TrackBuilder {
public:
    /// Reads `assetsRoot`/Tracks/`trackName`.json and builds it in the active scene. A bad
    /// name or file throws TrackFileError and builds nothing.
    static GameObject* Build(const std::string& trackName, const std::string& assetsRoot);
    /// Builds an already checked circuit.
    static GameObject* Build(const TrackGeometry& geometry);
    /// The track a stage's scene name races on ("HarbourMirror" -> "Harbour").
    static std::string TrackNameOfScene(const std::string& sceneName);
    /// The scene name of a track in one direction ("Harbour", "HarbourMirror").
    static std::string SceneName(const std::string& trackName, bool mirrored);

private:
    explicit TrackBuilder(const TrackGeometry& geometry) : geometry_(geometry) {}
    GameObject* Make();
    void Surfaces(Transform* root);
    GameObject* Surface(Transform* root, const char* name, Mesh mesh, const std::string& look, const char* material);
    Transform* Route(Transform* root, bool mirrored);
    Transform* Grid(Transform* root, bool mirrored);
    Transform* Markings(Transform* root, bool mirrored);
    void Gates(Transform* root);
    void NitroZones(Transform* root);
    Transform* BrakeZones(Transform* root, bool mirrored);
    void Trees(Transform* root);

    const TrackGeometry& geometry_;
    TrackLayout* layout_ = nullptr;
};

}  // namespace Tarvik
