/*
 * Schedules or performs one scene load, using the configured name.
 */
#include "career/LoadNext.h"

#include "platform/runtime/SceneManager.h"

void LoadNext::Start() {
    if (autoLoad) Invoke(&LoadNext::Load, time);
}

void LoadNext::Load() {
    SceneManager::LoadScene(sceneName);
}
