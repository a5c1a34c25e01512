/*
 * Holds the build list and swaps scenes in two stages. LoadScene only checks and records an index;
 * ProcessLoad later destroys the active scene's objects, makes a new active scene and runs its
 * builder inside a lifecycle batch. sceneLoaded is raised once that batch has closed. Reset
 * returns all of this state to its start values and is registered with StaticState.
 */
#include "platform/runtime/SceneManager.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/World.h"

#include <exception>

Event<Scene> SceneManager::sceneLoaded;
std::vector<SceneManager::Entry> SceneManager::buildList_;
std::optional<int> SceneManager::requested_;
Scene SceneManager::active_;
int SceneManager::nextHandle_ = 0;

struct SceneManagerReset {
    SceneManagerReset() { StaticState::Register([] { SceneManager::Reset(); }); }
};
static const SceneManagerReset sceneManagerReset;

void SceneManager::Reset() {
    buildList_.clear();
    requested_.reset();
    active_ = Scene();
    nextHandle_ = 0;
    sceneLoaded.Clear();
}

int SceneManager::AddToBuildList(const std::string& name, Builder builder) {
    for (size_t i = 0; i < buildList_.size(); ++i) {
        // Replacing in place keeps names unique and leaves the index handed out earlier valid.
        if (buildList_[i].name != name) continue;
        Debug::LogWarning("Scene '{}' was already in the build list: its builder is replaced", name);
        buildList_[i].builder = std::move(builder);
        return static_cast<int>(i);
    }
    buildList_.push_back({name, std::move(builder)});
    return static_cast<int>(buildList_.size()) - 1;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(buildList_.size()); }

void SceneManager::LoadScene(const std::string& name) {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return LoadScene(static_cast<int>(i));
    Debug::LogError("Scene '{}' cannot be loaded: it is not in the build list", name);
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Debug::LogError("Scene {} cannot be loaded: the build list has {} scenes", buildIndex,
                        sceneCountInBuildSettings());
        return;
    }
    // The index stays in range until the load, since the list shrinks only in Reset, which drops
    // the request too.
    requested_ = buildIndex;
}

Scene SceneManager::GetActiveScene() { return active_; }

Scene SceneManager::SceneOfHandle(int handle) {
    if (handle == active_.handle()) return active_;
    if (handle == World::kDontDestroyOnLoadScene) return Scene(handle, "DontDestroyOnLoad", -1);
    Scene gone(handle, "", -1);
    gone.valid_ = false;
    return gone;
}

void SceneManager::ProcessLoad() {
    if (!requested_) return;
    int index = *requested_;
    // Cleared before the builder runs, so a LoadScene call from the builder or a sceneLoaded
    // listener survives for the next ProcessLoad.
    requested_.reset();
    Entry entry = buildList_[static_cast<size_t>(index)];  // a builder may add to the list
    World::DestroyScene(active_.handle());
    // The first load gets handle 1; 0 belongs to the scene before any load.
    active_ = Scene(++nextHandle_, entry.name, index);
    World::setActiveSceneHandle(active_.handle());
    Lifecycle::BeginBatch();
    // If the builder throws a standard exception, the new scene stays active, the batch is still
    // closed and sceneLoaded is still raised.
    try {
        entry.builder();
    } catch (const std::exception& e) {
        Debug::LogError("Scene '{}' failed to build: {}", entry.name, e.what());
    }
    Lifecycle::EndBatch();
    sceneLoaded.Raise(active_);
}
