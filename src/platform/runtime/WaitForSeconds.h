#pragma once

#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"

/// `co_await WaitForSeconds(s)`: resumes after `s` seconds of scaled time (after Update).
/// A time scale of 0 holds it.
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    float seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().root->wait = {Routine::WaitKind::Seconds, Time::timeAsDouble() + seconds};
    }
    void await_resume() const noexcept {}
};
