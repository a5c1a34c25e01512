/*
 * Finds a scene's roots by filtering the world's root list on the scene handle, leaving out
 * destroyed objects; an invalid scene yields an empty list.
 */
#include "platform/runtime/Scene.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    if (!valid_) return roots;
    for (Transform* root : World::roots())
        if (root->gameObject()->scene().handle() == handle_ && !root->gameObject()->destroyed())
            roots.push_back(root->gameObject());
    return roots;
}
