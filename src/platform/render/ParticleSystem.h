#pragma once

#include "platform/runtime/Component.h"

/// A particle effect as data: the renderer draws it while its object is active and it
/// plays. A playing effect that does not loop stops emitting after one `duration`, so the
/// particles already out fade away.
class ParticleSystem : public Component {
public:
    /// The effect's main settings.
    struct MainModule {
        /// Starts again after each `duration` while true.
        bool loop = true;
        /// Length of one emission cycle, in seconds.
        float duration = 5.0f;
    };
    MainModule main;
    /// Starts playing as soon as the object is enabled.
    bool playOnAwake = true;

    /// Plays when enabled if `playOnAwake`.
    void OnEnable() override;
    /// Advances the emission cycle by the frame's game time (s).
    void Update() override;

    /// Starts (or restarts) the emission cycle.
    void Play();
    /// Stops emitting; particles already out live on.
    void Stop() { playing_ = false; }
    /// True while particles are being emitted.
    bool isPlaying() const { return playing_; }
    /// Seconds into the current emission cycle.
    float time() const { return time_; }

private:
    bool playing_ = false;
    float time_ = 0;
};
