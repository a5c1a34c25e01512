#pragma once

#include "platform/runtime/Event.h"
#include "platform/runtime/Scene.h"

#include <functional>
#include <optional>
#include <string>

/// The build list of named scenes and scene loading. A scene is built by its registered
/// builder; a load takes effect at the end of the frame: the old scene's objects are
/// destroyed (except those kept with DontDestroyOnLoad), the builder makes the new ones,
/// every Awake and OnEnable runs, then sceneLoaded; Start comes before their first Update.
class SceneManager {
public:
    using Builder = std::function<void()>;

    /// Adds a scene to the build list (or replaces the builder of one with the same name);
    /// returns its build index.
    static int AddToBuildList(const std::string& name, Builder builder);
    /// Scenes in the build list.
    static int sceneCountInBuildSettings();
    /// Loads the named scene at the end of this frame (a later request in the same frame
    /// wins); an unknown name is logged and ignored.
    static void LoadScene(const std::string& name);
    /// Loads the scene at `buildIndex` at the end of this frame; out of range: logged, ignored.
    static void LoadScene(int buildIndex);
    /// The scene new objects join.
    static Scene GetActiveScene();
    /// The scene of objects with this handle (the active one or the kept objects' one).
    static Scene SceneOfHandle(int handle);
    /// Raised after a loaded scene's Awake and OnEnable calls, before its Start calls.
    static Event<Scene> sceneLoaded;

    /// Carries out a requested load (the frame loop, at the end of the frame).
    static void ProcessLoad();

private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    static void Reset();
    static std::vector<Entry> buildList_;
    static std::optional<int> requested_;
    static Scene active_;
    static int nextHandle_;
    friend struct SceneManagerReset;
};
