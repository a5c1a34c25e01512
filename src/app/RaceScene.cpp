/*
 * Fills the active scene with the parts of a race, put together in code. Build makes the track
 * first, since its TrackLayout is handed to the trees, the mirror setter and the race manager; the
 * race manager comes last and is switched on as the final step. RegisterTemplates has to run
 * before Build, because the race manager looks up the label and pointer templates by name.
 * TrackNames only reads the track list and touches no scene.
 */
#include "app/RaceScene.h"

#include "core/GuiManager.h"
#include "content/ItemInfo.h"
#include "inrace/MirrorSetter.h"
#include "inrace/TreesAsigner.h"
#include "inrace/WeatherManager.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/runtime/Debug.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PrefabRegistry.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/Resources.h"
#include "platform/uikit/Text.h"
#include "racing/input/InputManager.h"
#include "racing/progress/RacerName.h"
#include "racing/progress/RacerPointer.h"
#include "racing/progress/RankManager.h"
#include "racing/race/DataLoader.h"
#include "racing/race/RaceManager.h"
#include "racing/track/TrackBuilder.h"
#include "racing/track/TrackFileError.h"
#include "racing/track/TrackLayout.h"
#include "racing/vehicle/SurfaceManager.h"

#include <memory>

using namespace Tarvik;

namespace {
// These names are shared by RegisterTemplates and AddRaceManager, so that the name registered and
// the name looked up cannot drift apart.
constexpr const char* kRacerNameTemplate = "RaceTemplates/RacerName";
constexpr const char* kPlayerPointerTemplate = "RaceTemplates/PlayerPointer";
constexpr const char* kOpponentPointerTemplate = "RaceTemplates/OpponentPointer";

GameObject* NameLabel() {
    auto* label = GameObject::Create("RacerName");
    auto* name = label->AddComponent<RacerName>();
    name->racerPosition = GameObject::Create("Position", label->transform())->AddComponent<Text>();
    name->racerName = GameObject::Create("Name", label->transform())->AddComponent<Text>();
    name->racerDistance = GameObject::Create("Distance", label->transform())->AddComponent<Text>();
    return label;
}

GameObject* Marker(const char* name) {
    auto* marker = GameObject::Create(name);
    marker->AddComponent<RacerPointer>();
    return marker;
}

void AddSurfaces() {
    auto* surfaces = GameObject::Create("SurfaceManager")->AddComponent<SurfaceManager>();
    surfaces->physicMaterialSurface = {
        {"Road", SurfaceType::OnRoad, "OnRoad", nullptr, {}, true, false},
        {"Grass", SurfaceType::OffRoad, "OffRoad", nullptr, {}, false, true},
    };
}

// Four low-poly trees of different heights for the tree holders to draw from.
void AddTrees(const TrackLayout& layout) {
    auto* trees = GameObject::Create("Trees")->AddComponent<TreesAsigner>();
    trees->UseTrack(layout);
    for (int i = 0; i < 4; ++i) {
        auto mesh = std::make_shared<Mesh>();
        float height = 3.0f + static_cast<float>(i);
        // Centred at half its height, the trunk stands on y = 0. The crown is centred 1 above the
        // trunk's top and is 2.6 high, so the two overlap by 0.3: for i = 0 the trunk spans 0 to 3
        // and the crown 2.7 to 5.3.
        mesh->AddBox({0, height / 2, 0}, Quaternion::identity(), {0.4f, height, 0.4f}, {0.35f, 0.22f, 0.1f, 1});
        mesh->AddBox({0, height + 1.0f, 0}, Quaternion::identity(), {2.4f, 2.6f, 2.4f}, {0.1f, 0.4f + 0.05f * float(i), 0.12f, 1});
        trees->treesMesh.push_back(mesh);
    }
    trees->assign = true;
}

// One chance in four of rain, under a grey sky.
void AddWeather() {
    auto* object = GameObject::Create("Weather");
    // Kept inactive while the component is filled, so that it does not wake with empty lists.
    object->SetActive(false);
    auto* weather = object->AddComponent<WeatherManager>();
    auto* rain = GameObject::Create("Rain", object->transform());
    auto* fx = rain->AddComponent<ParticleSystem>();
    fx->main.loop = false;
    // Switched off on its own, so activating the parent below does not switch the rain on.
    rain->SetActive(false);
    weather->weatherFx.push_back(fx);
    weather->skyboxes.push_back("RainSky");
    weather->ambientColor.push_back({0.45f, 0.47f, 0.5f, 1.0f});
    weather->weatherFxProbability = 24;
    object->SetActive(true);
}

void AddEmptySlots() {
    // Nothing is added to these objects; their names and nesting are all that identifies them, so
    // a change to either matters.
    auto* canvas = GameObject::Create("Canvas");
    auto* panel = GameObject::Create("Race Panel", canvas->transform());
    GameObject::Create("CameraButton", panel->transform());
    GameObject::Create("Cameras");
    GameObject::Create("Sound");
}

// The race manager as the scene lays it out: it wakes only once every part is wired.
void AddRaceManager(const TrackLayout& layout) {
    // The loader and the ranking are active from creation, so both exist before the race manager
    // wakes.
    GameObject::Create("DataLoader")->AddComponent<DataLoader>();
    GameObject::Create("RankManager")->AddComponent<RankManager>();
    auto* object = GameObject::Create("RaceManager");
    object->SetActive(false);
    auto* race = object->AddComponent<RaceManager>();
    race->loadRacePreferences = true;
    race->UseTrack(layout);
    object->AddComponent<MirrorSetter>()->UseTrack(layout);
    race->racerName = PrefabRegistry::Find(kRacerNameTemplate);
    race->playerPointer = PrefabRegistry::Find(kPlayerPointerTemplate);
    race->opponentPointer = PrefabRegistry::Find(kOpponentPointerTemplate);
    for (const auto& item : GuiManager::items()) {
        // opponentCars takes every item that has an opponent prefab, while playerCar keeps the
        // first player prefab found and later items are not tried. With player prefabs for the
        // second and third items only, playerCar is the second.
        if (const Prefab* bike = Resources::LoadPrefab("OpponentVehicles/" + item->key)) race->opponentCars.push_back(bike);
        if (!race->playerCar) race->playerCar = Resources::LoadPrefab("PlayerVehicles/" + item->key);
    }
    object->SetActive(true);
}
}  // namespace

void RaceScene::RegisterTemplates() {
    PrefabRegistry::Register(kRacerNameTemplate, NameLabel);
    PrefabRegistry::Register(kPlayerPointerTemplate, [] { return Marker("PlayerPointer"); });
    PrefabRegistry::Register(kOpponentPointerTemplate, [] { return Marker("OpponentPointer"); });
}

std::vector<std::string> RaceScene::TrackNames() {
    std::vector<std::string> names;
    auto list = Resources::LoadJson("Tracks/TrackList");
    // Covers a null result, a missing key and a value of the wrong type. An empty array passes and
    // gives an empty result without a log line.
    if (!list || !list->contains("tracks") || !(*list)["tracks"].is_array()) {
        Debug::LogError("Tracks/TrackList: no \"tracks\" list; no race scenes");
        return names;
    }
    for (const auto& track : (*list)["tracks"])
        if (track.contains("name") && track["name"].is_string()) names.push_back(track["name"].get<std::string>());
    return names;
}

void RaceScene::Build(const std::string& trackName, bool mirrored) {
    GameObject* track = nullptr;
    try {
        track = TrackBuilder::Build(trackName, Resources::root());
    } catch (const TrackFileError& error) {
        // Returns before any of the other race parts are added. Only TrackFileError is handled
        // here; other exceptions reach the caller.
        Debug::LogError("race scene {}: {}", TrackBuilder::SceneName(trackName, mirrored), error.what());
        return;
    }
    // A reference to the component on the track object, not a copy, so it is valid only as long as
    // the track exists.
    const TrackLayout& layout = *track->GetComponent<TrackLayout>();
    Debug::Log("race scene {}", TrackBuilder::SceneName(trackName, mirrored));
    AddSurfaces();
    GameObject::Create("InputManager")->AddComponent<InputManager>();
    AddWeather();
    AddTrees(layout);
    AddEmptySlots();
    AddRaceManager(layout);
}
