#include "app/BuildList.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"

namespace {
// Until the menus exist, the game opens on an empty stage with the sky behind it.
void BuildBoot() { GameObject::Create("Boot"); }

const std::vector<std::string> kNames = {"Boot"};
}  // namespace

void BuildList::Register() { SceneManager::AddToBuildList("Boot", BuildBoot); }

const std::vector<std::string>& BuildList::Names() { return kNames; }
