/*
 * Runs an emission clock that Update advances only while playing, then wraps or stops at the
 * duration.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/runtime/Time.h"

#include <cmath>

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    if (time_ < main.duration) return;
    if (main.loop && main.duration > 0) {
        // Keeps the overshoot: 5.2 s in a 5 s cycle resumes at 0.2.
        time_ = std::fmod(time_, main.duration);
    } else {
        playing_ = false;
    }
}

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0;
}
