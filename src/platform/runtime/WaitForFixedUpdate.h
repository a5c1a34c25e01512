#pragma once

#include "platform/runtime/Routine.h"
#include "platform/runtime/RoutineScheduler.h"

/// `co_await WaitForFixedUpdate{}`: resumes after the next fixed step's physics and contacts.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().root->wait = {Routine::WaitKind::FixedUpdate, 0, RoutineScheduler::nextFixedPhase()};
    }
    void await_resume() const noexcept {}
};
