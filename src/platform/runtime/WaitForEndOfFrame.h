#pragma once

#include "platform/runtime/Routine.h"
#include "platform/runtime/RoutineScheduler.h"

/// `co_await WaitForEndOfFrame{}`: resumes after this frame is rendered (the next frame's
/// end when awaited at the end of a frame).
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().root->wait = {Routine::WaitKind::EndOfFrame, 0, RoutineScheduler::nextEndOfFramePhase()};
    }
    void await_resume() const noexcept {}
};
