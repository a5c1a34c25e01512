/*
 * Assembles a complete bike as a tree of objects and registers builders for it. Under the root sit
 * the physics body, the controller, the two wheel mounts, sounds, nitro and camera points; the
 * visible model hangs from a Chassis child. Build creates parents before the parts that hang from
 * them and stores the main pieces in the controller's fields as it goes. Register loads the tuning
 * of each bike file and ties it to a player and an opponent builder, which differ in tag and rider
 * suit.
 */
#include "racing/vehicle/templates/BikeTemplates.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PrefabRegistry.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/Resources.h"
#include "racing/vehicle/BikeData.h"
#include "racing/vehicle/ChildCameraPosition.h"
#include "racing/vehicle/EffectEmitter.h"
#include "racing/vehicle/Motorbike_Controller.h"
#include "racing/vehicle/Wheels.h"
#include "racing/vehicle/templates/RiderFigure.h"
#include "racing/vehicle/templates/ModelMesh.h"

#include <filesystem>

namespace Tarvik {

namespace {
// Suspension rests about 0.48 m below its mount with the bike's load, so mounting the
// wheels that high puts the root's origin on the ground.
constexpr float kMountHeight = 0.48f;
// Height of the body collider's centre: the slipstream probe runs through it, since a probe
// at the ground passes under every other bike's body.
constexpr float kBodyHeight = 0.88f;

GameObject* Child(GameObject* parent, const std::string& name, const Vector3& position) {
    GameObject* child = GameObject::Create(name, parent->transform());
    child->transform()->setLocalPosition(position);
    return child;
}

// The object stays at its parent's origin and the offset goes into the vertices, so `center` is
// measured in the parent's space.
ModelMesh* Box(GameObject* parent, const std::string& name, const Vector3& center, const Vector3& size,
               const Vector3& color, const std::string& material = "paint") {
    auto* mesh = Child(parent, name, Vector3::zero())->AddComponent<ModelMesh>();
    mesh->SetBox(center, size);
    mesh->color = color;
    mesh->material = material;
    return mesh;
}

WheelCollider* AddWheel(GameObject* root, const std::string& name, float z, const BikeData& data, bool brakes) {
    GameObject* mount = Child(root, name, {0, kMountHeight, z});
    auto* wheel = mount->AddComponent<WheelCollider>();
    wheel->radius = data.wheelRadius;
    // Goes on the same object as the collider, because Wheels::Start looks for the WheelCollider
    // there.
    mount->AddComponent<Wheels>()->brakeWheel = brakes;
    return wheel;
}

Transform* WheelModel(GameObject* chassis, const std::string& name, float z, const BikeData& data) {
    // The radius cancels out, so the centre sits at 0.48 - 0.3 + 0.17 = 0.35 m for any wheel; a
    // radius of 0.35 just touches y = 0.
    float centre = kMountHeight - (data.wheelRadius + 0.3f - 0.17f) + data.wheelRadius;
    GameObject* model = Child(chassis, name, {0, centre, z});
    auto* tyre = model->AddComponent<ModelMesh>();
    tyre->SetCylinder(data.wheelRadius, 0.16f);
    tyre->color = {0.08f, 0.08f, 0.08f};
    tyre->material = "tyre";
    // 0.02 m wider than the 0.16 m tyre, so the hub shows 0.01 m on each side rather than hiding
    // inside.
    Box(model, "Hub", Vector3::zero(), {0.18f, data.wheelRadius * 0.8f, data.wheelRadius * 0.8f}, {0.7f, 0.7f, 0.72f},
        "metal");
    return model->transform();
}

void Frame(GameObject* chassis, const BikeData& data) {
    float half = data.wheelBase / 2;
    Box(chassis, "Tank", {0, 0.95f, 0.2f}, {0.34f, 0.26f, 0.6f}, data.color);
    Box(chassis, "Engine", {0, 0.62f, 0.05f}, {0.3f, 0.32f, 0.5f}, {0.2f, 0.2f, 0.22f}, "metal");
    Box(chassis, "Seat", {0, 0.98f, -0.35f}, {0.3f, 0.1f, 0.55f}, {0.05f, 0.05f, 0.05f}, "leather");
    Box(chassis, "Tail", {0, 0.95f, -0.75f}, {0.24f, 0.18f, 0.4f}, data.color);
    Box(chassis, "Fairing", {0, 1.05f, 0.62f}, {0.4f, 0.35f, 0.25f}, data.color);
    Box(chassis, "Fork", {0, 0.7f, half - 0.12f}, {0.14f, 0.7f, 0.08f}, {0.7f, 0.7f, 0.72f}, "metal");
    // Centred halfway back and `half` long, so it reaches from z = 0 to the rear axle: a wheelbase
    // of 1.4 spans 0 to -0.7.
    Box(chassis, "Swingarm", {0, 0.45f, -half / 2}, {0.12f, 0.08f, half}, {0.3f, 0.3f, 0.32f}, "metal");
    Box(chassis, "Exhaust", {0.16f, 0.5f, -0.55f}, {0.1f, 0.1f, 0.6f}, {0.6f, 0.6f, 0.6f}, "metal");
}

void AddEffects(GameObject* root, GameObject* chassis, Motorbike_Controller* bike) {
    bike->brakelightGroup = Child(chassis, "BrakeLights", Vector3::zero());
    // The tail ends at -0.75 - 0.2 = -0.95; the 0.02 m thick lamp centred at -0.96 sits flush
    // against that face.
    Box(bike->brakelightGroup, "BrakeLight", {0, 0.98f, -0.96f}, {0.16f, 0.06f, 0.02f}, {1, 0.05f, 0.05f}, "light");
    bike->nitroGroup = Child(root, "NitroGroup", {0, 0.5f, -0.9f});
    for (float x : {-0.16f, 0.16f}) Child(bike->nitroGroup, "NitroFlame", {x, 0, 0})->AddComponent<EffectEmitter>();
    bike->engineAudioSource = Child(root, "EngineAudio", {0, 0.6f, 0})->AddComponent<AudioSource>();
    bike->nitroAudioSource = Child(root, "NitroAudio", {0, 0.5f, -0.8f})->AddComponent<AudioSource>();
    bike->engineSound = {"Sounds/Engine", 2.0f};
    bike->nitroSound = {"Sounds/Nitro", 2.0f};
    bike->crashSounds = {{"Sounds/Crash1", 0.8f}, {"Sounds/Crash2", 1.1f}};
}

void AddCameraPoints(GameObject* root) {
    Child(root, "FirstPersonCamera", {0, 1.5f, 0.15f})->AddComponent<ChildCameraPosition>()->mode =
        CameraMode::FirstPerson;
    Child(root, "FixedCamera", {0, 1.9f, -4.5f})->AddComponent<ChildCameraPosition>()->mode = CameraMode::Fixed;
}

void AddBody(GameObject* root, const BikeData& data) {
    auto* box = root->AddComponent<BoxCollider>();
    box->setCenter({0, kBodyHeight, 0});
    // With the centre at 0.88 the box spans heights 0.63 to 1.13, clear of the ground, which
    // leaves the wheel colliders to carry the bike.
    box->setSize({0.42f, 0.5f, data.wheelBase});
    root->AddComponent<Rigidbody>()->setMass(data.mass);
}
}  // namespace

GameObject* BikeTemplates::Build(const std::string& key, const BikeData& data, bool player) {
    GameObject* root = GameObject::Create(key);
    root->tag = player ? "Player" : "Opponent";
    AddBody(root, data);
    auto* bike = root->AddComponent<Motorbike_Controller>();
    data.ApplyTo(*bike);
    bike->slipstreamRayHeight = kBodyHeight;
    float half = data.wheelBase / 2;
    bike->frontWheelCollider = AddWheel(root, "FrontWheelCollider", half, data, false);
    // Only the rear wheel forces the brake off the road; the front one still reads the surface and
    // makes effects.
    bike->rearWheelCollider = AddWheel(root, "RearWheelCollider", -half, data, true);
    bike->chassis = Child(root, "Chassis", Vector3::zero());
    Frame(bike->chassis, data);
    bike->frontWheelTransform = WheelModel(bike->chassis, "FrontWheel", half, data);
    bike->rearWheelTransform = WheelModel(bike->chassis, "RearWheel", -half, data);
    bike->handlebars = Child(bike->chassis, "Handlebars", {0, 1.22f, half - 0.25f});
    Box(bike->handlebars, "Bar", Vector3::zero(), {0.7f, 0.04f, 0.04f}, {0.1f, 0.1f, 0.1f}, "metal");
    // Needs the handlebars already in place, as the hand targets are parented to them. The player
    // wears a fixed blue, opponents the bike's own colour.
    RiderFigure::Build(bike->chassis, bike->handlebars, player ? Vector3{0.1f, 0.2f, 0.6f} : data.color);
    AddEffects(root, bike->chassis, bike);
    AddCameraPoints(root);
    return root;
}

std::vector<std::string> BikeTemplates::Register() {
    std::vector<std::string> keys;
    for (const std::string& file : Resources::JsonFiles("Bikes")) {
        // The file name without folder or extension becomes the key: "Bikes/Example.json" gives
        // "Example".
        std::string key = std::filesystem::path(file).stem().string();
        BikeData data = BikeData::Load(key);
        // Captures copies, since `key` and `data` end with this loop pass while the builder may
        // run later. The tuning is read once here, so later edits to the file do not reach it.
        PrefabRegistry::Register("PlayerVehicles/" + key, [key, data] { return Build(key, data, true); });
        PrefabRegistry::Register("OpponentVehicles/" + key, [key, data] { return Build(key, data, false); });
        keys.push_back(key);
    }
    return keys;
}

}  // namespace Tarvik
