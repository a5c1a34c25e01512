/*
 * Tracks playback by the clock alone: Play notes the unscaled start time, and isPlaying and time
 * work out their answers from it, so no per-frame update is needed.
 */
#include "platform/audio/AudioSource.h"

#include "platform/runtime/Time.h"

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    startedAt_ = Time::unscaledTimeAsDouble();
}

void AudioSource::Stop() { playing_ = false; }

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!oneShot) return;
    lastOneShot_ = oneShot.name;
    lastOneShotVolume_ = volume * volumeScale;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    // A rate of 0 would never end the clip; treat it like a device, which holds it.
    if (pitch <= 0) return true;
    // A higher pitch ends the clip sooner: 3 seconds at pitch 1.5 play for 2.
    return time() < clip.length / pitch;
}

float AudioSource::time() const {
    if (!playing_) return 0;
    return static_cast<float>(Time::unscaledTimeAsDouble() - startedAt_);
}
