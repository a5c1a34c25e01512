/*
 * Builds a seated rider from boxes under the chassis, plus empty target objects for hands, feet
 * and gaze. Part makes each object, and Marker is Part without a mesh. Body parts are placed
 * relative to the Rider object, foot and look targets in chassis space, and hand targets in
 * handlebar space, so the hand targets follow the bars when they turn.
 */
#include "racing/vehicle/templates/RiderFigure.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "racing/vehicle/templates/ModelMesh.h"

#include <string>

namespace Tarvik {

namespace {
GameObject* Part(GameObject* parent, const std::string& name, const Vector3& position, const Vector3& size,
                 const Vector3& color, const std::string& material) {
    GameObject* part = GameObject::Create(name, parent->transform());
    part->transform()->setLocalPosition(position);
    // A zero size leaves a bare transform, as used for the markers and for the Rider parent
    // itself.
    if (size != Vector3::zero()) {
        auto* mesh = part->AddComponent<ModelMesh>();
        mesh->SetBox(Vector3::zero(), size);
        mesh->color = color;
        mesh->material = material;
    }
    return part;
}

GameObject* Marker(GameObject* parent, const std::string& name, const Vector3& position) {
    return Part(parent, name, position, Vector3::zero(), {}, "");
}
}  // namespace

GameObject* RiderFigure::Build(GameObject* chassis, GameObject* handlebars, const Vector3& suit) {
    const Vector3 helmet{0.9f, 0.9f, 0.92f};
    GameObject* rider = Part(chassis, "Rider", {0, 1.05f, -0.3f}, Vector3::zero(), {}, "");
    Part(rider, "Hips", {0, 0.05f, 0}, {0.34f, 0.18f, 0.26f}, suit, "leather");
    GameObject* torso = Part(rider, "Torso", {0, 0.3f, 0.18f}, {0.36f, 0.42f, 0.24f}, suit, "leather");
    torso->transform()->setLocalEulerAngles({40, 0, 0});  // crouched over the tank
    Part(rider, "Helmet", {0, 0.58f, 0.42f}, {0.26f, 0.26f, 0.3f}, helmet, "paint");
    for (float side : {-1.0f, 1.0f}) {
        std::string s = side < 0 ? "Left" : "Right";
        Part(rider, s + "UpperArm", {0.2f * side, 0.38f, 0.42f}, {0.1f, 0.1f, 0.3f}, suit, "leather");
        Part(rider, s + "Forearm", {0.27f * side, 0.22f, 0.66f}, {0.09f, 0.09f, 0.28f}, suit, "leather");
        Part(rider, s + "Thigh", {0.19f * side, -0.02f, 0.2f}, {0.13f, 0.13f, 0.42f}, suit, "leather");
        Part(rider, s + "Shin", {0.2f * side, -0.28f, 0.28f}, {0.11f, 0.4f, 0.12f}, suit, "leather");
        // In chassis space the boot's centre is at y = 1.05 - 0.5 = 0.55 and z = -0.3 + 0.3 = 0,
        // so its sole at 0.5 meets the foot target below.
        Part(rider, s + "Boot", {0.2f * side, -0.5f, 0.3f}, {0.1f, 0.1f, 0.22f}, {0.05f, 0.05f, 0.05f}, "leather");
        // The bar reaches 0.35 m to each side, so the hands land 0.02 m inside its ends.
        Marker(handlebars, s + "HandTarget", {0.33f * side, 0, 0});
        Marker(chassis, s + "FootTarget", {0.2f * side, 0.5f, 0.0f});
    }
    Marker(chassis, "DriverLookTarget", {0, 1.6f, 3.0f});
    return rider;
}

}  // namespace Tarvik
