/*
 * Passes control along a chain of awaited routines. Awaiting makes the child the root's leaf and
 * jumps into it; its end makes the parent the leaf again and jumps back. A failure logs, flags the
 * root and resumes no parent.
 */
#include "platform/runtime/Routine.h"

#include "platform/runtime/Debug.h"

#include <exception>

void Routine::promise_type::unhandled_exception() {
    root->failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError("A routine failed and was stopped: {}", e.what());
    } catch (...) {
        Debug::LogError("A routine failed and was stopped");
    }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& p = finished.promise();
    // The outermost routine stays suspended at its end, so its handle reports done until the owner
    // destroys the frame.
    if (!p.parent) return std::noop_coroutine();
    p.root->leaf = p.parent;
    if (p.root->failed) return std::noop_coroutine();
    return Handle::from_promise(*p.parent);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    promise_type& child = handle_.promise();
    child.parent = &caller.promise();
    child.root = caller.promise().root;
    child.root->leaf = &child;
    return handle_;
}
