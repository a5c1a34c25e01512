/*
 * Registers each scene with the scene manager and keeps a parallel list of names, which Game
 * searches to check a requested scene.
 */
#include "app/BuildList.h"

#include "app/BootScene.h"
#include "app/RaceScene.h"
#include "platform/runtime/SceneManager.h"
#include "racing/track/TrackBuilder.h"

#include <utility>

namespace {
std::vector<std::string>& RegisteredNames() {
    static std::vector<std::string> names;
    return names;
}

void Add(const std::string& name, SceneManager::Builder builder) {
    SceneManager::AddToBuildList(name, std::move(builder));
    RegisteredNames().push_back(name);
}
}  // namespace

void BuildList::Register() {
    RegisteredNames().clear();
    Add("Boot", BootScene::Build);
    // Each track adds a plain scene, then a mirrored one: the first track takes indexes 1 and 2.
    for (const std::string& track : RaceScene::TrackNames())
        for (bool mirrored : {false, true})
            Add(Tarvik::TrackBuilder::SceneName(track, mirrored), [track, mirrored] { RaceScene::Build(track, mirrored); });
}

const std::vector<std::string>& BuildList::Names() { return RegisteredNames(); }
