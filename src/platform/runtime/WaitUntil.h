#pragma once

#include "platform/runtime/Routine.h"

#include <functional>
#include <utility>

/// `co_await WaitUntil([&] { return ready; })`: resumes after the first Update at whose
/// end the condition holds (checked once a frame; at once when it already holds).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
    std::function<bool()> condition;

    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().root->wait = {Routine::WaitKind::Until, 0, 0, &condition};
    }
    void await_resume() const noexcept {}
};
