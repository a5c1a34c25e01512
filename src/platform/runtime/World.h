#pragma once

#include <memory>
#include <string>
#include <vector>

class GameObject;
class Object;
class Transform;

/// Owns every game object of the run, keeps the roots in order and carries out
/// destruction between frames. Game code goes through GameObject and Object instead.
class World {
public:
    /// Makes an object with its transform, at the root or under `parent`.
    static GameObject* Create(std::string name, Transform* parent);
    /// Every object alive (or destroyed this frame), in creation order.
    static const std::vector<std::unique_ptr<GameObject>>& objects() { return objects_; }
    /// Root transforms in order.
    static std::vector<Transform*>& roots() { return roots_; }

    /// Queues a destroy for the end of the frame, or after `delaySeconds` of scaled time.
    static void Destroy(Object* object, float delaySeconds);
    /// Moves a root (or a component's root) to the scene kept across loads.
    static void DontDestroyOnLoad(Object* object);
    /// Runs the destroys that are due: OnDisable, then OnDestroy, in reverse order, then
    /// frees them. Called at the end of every frame.
    static void ProcessDestroys();
    /// Destroys every root of a scene now (a scene load).
    static void DestroyScene(int sceneHandle);
    /// The scene handle of objects kept across loads.
    static constexpr int kDontDestroyOnLoadScene = -1;
    /// The scene new objects join.
    static int activeSceneHandle() { return activeScene_; }
    /// Makes new objects join the scene loaded under `handle`.
    static void setActiveSceneHandle(int handle) { activeScene_ = handle; }

    /// Frees everything without running hooks (a fresh world for a test).
    static void Clear();

private:
    struct Delayed {
        Object* target;
        double due;
    };
    static void RunDestroy(Object* object);
    static void DestroyTree(GameObject* object);
    static void DisableTree(GameObject* object);
    static void Free();

    static std::vector<std::unique_ptr<GameObject>> objects_;
    static std::vector<Transform*> roots_;
    static std::vector<Object*> pending_;
    static std::vector<Delayed> delayed_;
    static int activeScene_;
    static bool clearing_;
    static bool freeNeeded_;
};
