#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Vector3.h"

namespace Tarvik {

/// The race scene's sound player. For now it plays positional one-shots (bike collisions);
/// cues, music and the listener volume come with the race sound.
class SoundManager : public Component {
public:
    /// The scene's sound player; null when the scene has none.
    static SoundManager* instance;

    void Awake() override;
    void OnDestroy() override;

    /// Plays `clip` once from a temporary object "One shot audio" at `position` (m), fully
    /// positional, removed once the clip's length (s) has passed.
    void PlayClip(const AudioClip& clip, const Vector3& position, float volume, float minDistance);
};

}  // namespace Tarvik
