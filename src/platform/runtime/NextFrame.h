#pragma once

#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"

/// `co_await NextFrame{}`: resumes in the next frame, after its Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().root->wait = {Routine::WaitKind::NextFrame, 0,
                                  static_cast<std::uint64_t>(Time::frameCount()) + 1};
    }
    void await_resume() const noexcept {}
};
