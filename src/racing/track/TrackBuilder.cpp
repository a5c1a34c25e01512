/*
 * Turns a TrackGeometry into scene objects under one "Track" root. Make creates the root and its
 * TrackLayout first, because the later steps write their containers, gates and tree holders into
 * that layout. Whatever depends on the direction of travel is built twice, normal and mirrored,
 * and the mirrored containers are switched off at the end. Child creates each object below the
 * root, while Trigger and Show give it a collider or a visible mesh.
 */
#include "racing/track/TrackBuilder.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "racing/track/Brakezone.h"
#include "racing/track/TrackFile.h"
#include "racing/track/TrackGate.h"
#include "racing/track/TrackLayout.h"
#include "racing/track/TrackMeshBuilder.h"

#include <fmt/format.h>

#include <algorithm>

#include <cctype>

namespace Tarvik {
namespace {

constexpr const char* kMirror = "Mirror";

// Without a pose the object gets the default TrackPose, which is how the containers and surfaces
// are made.
GameObject* Child(Transform* parent, const std::string& name, const TrackPose& pose = {}) {
    GameObject* object = GameObject::Create(name, parent);
    object->transform()->setPosition(pose.position);
    object->transform()->setRotation(pose.rotation);
    return object;
}

// A trigger volume; kept off ray casts so wheels and sensors see the road under it.
GameObject* Trigger(Transform* parent, const std::string& name, const TrackBox& box, const char* tag) {
    GameObject* object = Child(parent, name, {box.center, box.rotation});
    object->tag = tag;
    object->layer = LayerMask::kIgnoreRaycast;
    auto* collider = object->AddComponent<BoxCollider>();
    collider->setSize(box.size);
    collider->setIsTrigger(true);
    return object;
}

// Takes the mesh by value so callers can move a large one in. The filter then holds it as shared
// and const, so it can't be altered through the filter.
void Show(GameObject* object, Mesh mesh, const std::string& look) {
    object->AddComponent<MeshFilter>()->mesh = std::make_shared<const Mesh>(std::move(mesh));
    object->AddComponent<MeshRenderer>()->materialName = look;
}

std::string Capitalised(std::string text) {
    // The cast matters: std::toupper is undefined for a negative char, which a non-ASCII byte can
    // be. "grass" becomes "Grass", and an empty text stays empty.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

GameObject* TrackBuilder::Build(const std::string& trackName, const std::string& assetsRoot) {
    const TrackGeometry geometry = TrackGeometry::FromFile(TrackFile::PathOf(assetsRoot, trackName));
    return Build(geometry);
}

// The builder is a temporary that only refers to the geometry, so the geometry has to live just
// until Make returns.
GameObject* TrackBuilder::Build(const TrackGeometry& geometry) {
    return TrackBuilder(geometry).Make();
}

std::string TrackBuilder::TrackNameOfScene(const std::string& sceneName) {
    const std::string suffix = kMirror;
    // The size must be strictly larger, so a scene called just "Mirror" keeps its name instead of
    // giving an empty track name.
    if (sceneName.size() > suffix.size() && sceneName.ends_with(suffix))
        return sceneName.substr(0, sceneName.size() - suffix.size());
    return sceneName;
}

std::string TrackBuilder::SceneName(const std::string& trackName, bool mirrored) {
    return mirrored ? trackName + kMirror : trackName;
}

GameObject* TrackBuilder::Make() {
    GameObject* root = GameObject::Create("Track");
    layout_ = root->AddComponent<TrackLayout>();
    layout_->trackName = geometry_.data().name;
    layout_->lapLength = geometry_.length();
    // One value serves both directions, so the longer time is taken: 20 s normal and 23 s mirrored
    // give 23 s.
    layout_->firstCheckpointSeconds =
        std::max(geometry_.FirstCheckpointSeconds(false), geometry_.FirstCheckpointSeconds(true));
    Transform* t = root->transform();
    Surfaces(t);
    layout_->pathContainer = Route(t, false);
    layout_->pathMirrorContainer = Route(t, true);
    layout_->spawnContainer = Grid(t, false);
    layout_->spawnMirrorContainer = Grid(t, true);
    layout_->lineasSalidaContainer = Markings(t, false);
    layout_->lineasSalidaMirrorContainer = Markings(t, true);
    // The finish line, gates and nitro zones are built once and stay active in both directions.
    // The "FinishLine" tag is one of the two that TimeTrialConfig::EnterTrigger accepts for
    // starting the clock.
    layout_->finishLine = Trigger(t, "FinishLine", geometry_.FinishLine(), "FinishLine")->transform();
    Gates(t);
    NitroZones(t);
    layout_->brakezoneContainer = BrakeZones(t, false);
    layout_->brakezoneMirrorContainer = BrakeZones(t, true);
    Trees(t);
    // Deactivating the containers is enough, as the nodes, slots, paint and brake triggers of the
    // mirrored direction all sit on or below them.
    for (Transform* mirrored : {layout_->pathMirrorContainer, layout_->spawnMirrorContainer,
                                layout_->lineasSalidaMirrorContainer, layout_->brakezoneMirrorContainer})
        mirrored->gameObject()->SetActive(false);
    return root;
}

// Builds one solid, visible surface and returns it so that the caller can still choose its layer.
GameObject* TrackBuilder::Surface(Transform* root, const char* name, Mesh mesh, const std::string& look,
                                  const char* material) {
    GameObject* object = Child(root, name);
    auto* collider = object->AddComponent<MeshCollider>();
    // The collider must read the mesh before Show moves it away; in the other order it would get a
    // moved-from mesh.
    collider->SetMesh(mesh.vertices, mesh.triangles);
    collider->setMaterial(PhysicMaterial::Get(material));
    Show(object, std::move(mesh), look);
    return object;
}

// Drivable and ground surfaces sit on "Track" so sideways probes can leave them out; barriers
// stay on Default, where the sensors see walls.
void TrackBuilder::Surfaces(Transform* root) {
    const TrackMeshBuilder meshes(geometry_);
    const TrackData& data = geometry_.data();
    const int track = LayerMask::NameToLayer("Track");
    Surface(root, "Road", meshes.Road(), Capitalised(data.roadSurface), "OnRoad")->layer = track;
    Surface(root, "Kerbs", meshes.Kerbs(), "Kerb", "OnRoad")->layer = track;
    Surface(root, "Shoulders", meshes.Shoulders(), Capitalised(data.shoulderSurface), "OffRoad")->layer = track;
    Surface(root, "Ground", meshes.Ground(), Capitalised(data.shoulderSurface), "OffRoad")->layer = track;
    Surface(root, "Barriers", meshes.Barriers(), "Barrier", "Barrier");
}

Transform* TrackBuilder::Route(Transform* root, bool mirrored) {
    GameObject* container = Child(root, mirrored ? "PathMirror" : "Path");
    const auto nodes = geometry_.RouteNodes(mirrored);
    // Node names count from 0 and are padded to three digits ("Node 007"). The children are
    // created in route order.
    for (std::size_t i = 0; i < nodes.size(); ++i) Child(container->transform(), fmt::format("Node {:03}", i), nodes[i]);
    return container->transform();
}

Transform* TrackBuilder::Grid(Transform* root, bool mirrored) {
    GameObject* container = Child(root, mirrored ? "SpawnpointsMirror" : "Spawnpoints");
    const auto slots = geometry_.StartGrid(mirrored);
    // Names count from 1 to match the grid: the first slot becomes "Spawnpoint 01". Creation order
    // is grid order.
    for (std::size_t i = 0; i < slots.size(); ++i) Child(container->transform(), fmt::format("Spawnpoint {:02}", i + 1), slots[i]);
    return container->transform();
}

Transform* TrackBuilder::Markings(Transform* root, bool mirrored) {
    GameObject* container = Child(root, mirrored ? "LineasSalidaMirror" : "LineasSalida");
    // The paint sits on the container itself, not on a child, so switching the container off hides
    // it.
    Show(container, TrackMeshBuilder(geometry_).StartLineMarkings(mirrored), "Paint");
    return container->transform();
}

void TrackBuilder::Gates(Transform* root) {
    Transform* container = Child(root, "Checkpoints")->transform();
    layout_->checkpointContainer = container;
    // Each kind has its own counter, so checkpoint, speedtrap, checkpoint become "Checkpoint 1",
    // "Speedtrap 1", "Checkpoint 2". Any type other than Speedtrap is named as a checkpoint.
    int checkpoints = 0, traps = 0;
    for (const TrackGatePlan& plan : geometry_.Gates()) {
        const bool trap = plan.type == TrackGateType::Speedtrap;
        const std::string name = trap ? fmt::format("Speedtrap {}", ++traps) : fmt::format("Checkpoint {}", ++checkpoints);
        auto* gate = Trigger(container, name, plan.box, "Untagged")->AddComponent<TrackGate>();
        gate->type = plan.type;
        gate->timeToAdd = plan.timeToAdd;
        gate->distance = plan.distance;
    }
}

void TrackBuilder::NitroZones(Transform* root) {
    GameObject* container = Child(root, "NitroZones");
    // Collects the markings of all zones, so the container needs only one mesh and one renderer
    // however many zones there are.
    Mesh paint;
    const auto zones = geometry_.NitroZones();
    for (std::size_t z = 0; z < zones.size(); ++z) {
        // A zone consists of several boxes, each its own trigger. The name gives zone and piece,
        // both from 1: the third piece of the second zone is "NitroTrigger 2.3".
        for (std::size_t p = 0; p < zones[z].pieces.size(); ++p)
            Trigger(container->transform(), fmt::format("NitroTrigger {}.{}", z + 1, p + 1), zones[z].pieces[p], "NitroTrigger");
        paint.Append(TrackMeshBuilder(geometry_).ZoneMarkings(zones[z], {0.1f, 0.7f, 1.0f, 1}));
    }
    Show(container, std::move(paint), "Paint");
}

Transform* TrackBuilder::BrakeZones(Transform* root, bool mirrored) {
    GameObject* container = Child(root, mirrored ? "BrakeZonesMirror" : "BrakeZones");
    const auto zones = geometry_.BrakeZones(mirrored);
    for (std::size_t z = 0; z < zones.size(); ++z)
        for (std::size_t p = 0; p < zones[z].zone.pieces.size(); ++p) {
            GameObject* piece = Trigger(container->transform(), fmt::format("Brakezone {}.{}", z + 1, p + 1),
                                        zones[z].zone.pieces[p], "Untagged");
            // Every piece carries its zone's speed, since each is a separate trigger object and a
            // rider may be inside any one of them.
            piece->AddComponent<Brakezone>()->targetSpeed = zones[z].targetSpeed;
        }
    return container->transform();
}

void TrackBuilder::Trees(Transform* root) {
    GameObject* container = Child(root, "Trees");
    const auto spots = geometry_.TreeSpots();
    for (std::size_t i = 0; i < spots.size(); ++i) {
        GameObject* holder = Child(container->transform(), fmt::format("Tree {:03}", i + 1), spots[i]);
        // The filter is registered without a mesh, so a holder shows nothing until one is assigned
        // through layout_->trees. The renderer already has its material name.
        layout_->trees.push_back(holder->AddComponent<MeshFilter>());
        holder->AddComponent<MeshRenderer>()->materialName = "Tree";
    }
}

}  // namespace Tarvik
