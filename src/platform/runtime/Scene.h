#pragma once

#include <string>
#include <vector>

class GameObject;

/// A loaded scene as the scene manager reports it: its name and build-list index.
class Scene {
public:
    Scene() = default;
    /// A scene as loaded under `handle`.
    Scene(int handle, std::string name, int buildIndex)
        : handle_(handle), name_(std::move(name)), buildIndex_(buildIndex) {}

    /// The name in the build list ("" for the scene before any load).
    const std::string& name() const { return name_; }
    /// Index in the build list; -1 for the scene before any load and for the kept objects.
    int buildIndex() const { return buildIndex_; }
    /// Identifies one load of a scene (each load gets a new one).
    int handle() const { return handle_; }
    /// False for a scene that is no longer loaded.
    bool IsValid() const { return valid_; }
    /// The scene's root objects, in order.
    std::vector<GameObject*> GetRootGameObjects() const;
    /// How many roots the scene has.
    int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

    bool operator==(const Scene& other) const { return handle_ == other.handle_ && valid_ == other.valid_; }

private:
    friend class SceneManager;
    int handle_ = 0;
    std::string name_;
    int buildIndex_ = -1;
    bool valid_ = true;
};
