/*
 * Keeps the scene's sound player reachable through a static pointer and plays each one-shot on its
 * own temporary object, so overlapping sounds do not share a source.
 */
#include "racing/sound/SoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/StaticState.h"
#include "platform/runtime/Transform.h"

namespace Tarvik {

SoundManager* SoundManager::instance = nullptr;

namespace {
const bool instanceReset = StaticState::Register([] { SoundManager::instance = nullptr; });
}

void SoundManager::Awake() { instance = this; }

void SoundManager::OnDestroy() {
    // Clears the pointer only if it still names this object, since a newer SoundManager may have
    // replaced it in Awake.
    if (instance == this) instance = nullptr;
}

void SoundManager::PlayClip(const AudioClip& clip, const Vector3& position, float volume, float minDistance) {
    if (!clip) return;
    GameObject* shot = GameObject::Create("One shot audio");
    shot->transform()->setPosition(position);
    auto* source = shot->AddComponent<AudioSource>();
    source->spatialBlend = 1.0f;
    source->clip = clip;
    source->volume = volume;
    source->minDistance = minDistance;
    source->Play();
    Destroy(shot, clip.length);
}

}  // namespace Tarvik
