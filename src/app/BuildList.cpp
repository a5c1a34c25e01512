#include "app/BuildList.h"

#include "app/BootScene.h"
#include "platform/runtime/SceneManager.h"

namespace {
const std::vector<std::string> kNames = {"Boot"};
}  // namespace

void BuildList::Register() { SceneManager::AddToBuildList("Boot", BootScene::Build); }

const std::vector<std::string>& BuildList::Names() { return kNames; }
