#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/runtime/Component.h"

/// A sound player on an object. With no audio device (the null back-end) it keeps the play
/// state and the clip timing as a device would, so game logic behaves the same headless.
class AudioSource : public Component {
public:
    AudioClip clip;
    bool loop = false;
    float volume = 1.0f;        ///< 0..1
    float pitch = 1.0f;         ///< playback rate; 1 is the clip as recorded
    bool mute = false;
    float spatialBlend = 0.0f;  ///< 0 plain 2D .. 1 fully positional
    float minDistance = 1.0f;   ///< metres within which the volume does not fall off
    float maxDistance = 500.0f; ///< metres
    bool playOnAwake = false;

    void Awake() override;
    void OnDisable() override;

    /// Starts `clip` from its beginning (nothing without a clip).
    void Play();
    /// Stops the clip; one-shots keep playing to their end.
    void Stop();
    /// Plays `oneShot` once over whatever is playing, at volume × `volumeScale`.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    /// True while the clip plays: always when looping, else until its length has passed.
    bool isPlaying() const;
    /// Seconds into the current clip (0 when stopped).
    float time() const;
    /// Volume of the latest one-shot (volume × scale), for checks of the mix.
    float lastOneShotVolume() const { return lastOneShotVolume_; }
    /// Name of the latest one-shot clip; empty when none was played.
    const std::string& lastOneShot() const { return lastOneShot_; }

private:
    double startedAt_ = 0;  // unscaled seconds
    std::string lastOneShot_;
    float lastOneShotVolume_ = 0;
    bool playing_ = false;
};
