#pragma once

#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"

/// `co_await WaitForSecondsRealtime(s)`: resumes after `s` unscaled seconds, whatever the
/// time scale (for menus shown while the game is paused).
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds) : seconds(seconds) {}
    float seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().root->wait = {Routine::WaitKind::Realtime, Time::unscaledTimeAsDouble() + seconds};
    }
    void await_resume() const noexcept {}
};
