#pragma once

#include <cstdint>
#include <vector>

class GameObject;
class Prefab;
class Transform;
struct Vector3;
struct Quaternion;

/// The base of everything in a scene (game objects and their components): identity,
/// destruction and creation from prefabs.
class Object {
public:
    /// Gives the object its instance id.
    Object();
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// A number unique to this object for the whole run.
    std::uint64_t GetInstanceID() const { return instanceId_; }
    /// True once this object's destruction has run (its memory goes at the end of the frame).
    bool destroyed() const { return destroyed_; }

    /// Destroys a game object (with its children) or a component at the end of this frame,
    /// or after `delaySeconds` of scaled time. Never during an update walk.
    static void Destroy(Object* object, float delaySeconds = 0);
    /// Keeps a root game object (or a component's root object) across scene loads.
    static void DontDestroyOnLoad(Object* object);

    /// Builds a prefab's tree; the root is named "<name>(Clone)". Null prefab: logged, null.
    static GameObject* Instantiate(const Prefab* prefab);
    /// Builds a prefab's tree at a world position (metres) and rotation.
    static GameObject* Instantiate(const Prefab* prefab, const Vector3& position, const Quaternion& rotation);
    /// Builds a prefab's tree under `parent`, keeping the prefab's local pose.
    static GameObject* Instantiate(const Prefab* prefab, Transform* parent);
    static GameObject* Instantiate(const Prefab& prefab) { return Instantiate(&prefab); }
    /// Instantiate(&prefab, position, rotation).
    static GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation) {
        return Instantiate(&prefab, position, rotation);
    }
    static GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return Instantiate(&prefab, parent); }

    /// The first component of type T on an active object (enabled or not); null when none.
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false);
    /// Every component of type T on active objects, in creation order.
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

private:
    friend class World;
    friend class Lifecycle;
    std::uint64_t instanceId_;
    bool destroyed_ = false;
};
