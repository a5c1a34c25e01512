#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

/// The return type of a routine: a function that runs over several frames, pausing at
/// each `co_await` (WaitForSeconds, NextFrame, another Routine, ...). Start one with
/// Component::StartCoroutine; awaiting a Routine inside another runs it to its end first.
class Routine {
public:
    enum class WaitKind { None, Seconds, Realtime, NextFrame, EndOfFrame, FixedUpdate, Until };
    /// What a paused routine waits for; kept on the outermost routine.
    struct Wait {
        WaitKind kind = WaitKind::None;
        double until = 0;         // seconds, for the time waits
        std::uint64_t phase = 0;  // frame or phase number, for the phase waits
        const std::function<bool()>* predicate = nullptr;
    };

    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        promise_type* root = this;    // the outermost routine of this chain
        promise_type* leaf = this;    // on the root: the innermost routine running
        promise_type* parent = nullptr;
        Wait wait;                    // on the root
        bool failed = false;          // on the root: an exception ended the chain

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();
    };

    Routine() = default;
    /// Takes over the routine; `other` is left empty.
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    /// Hands the frame over to the scheduler (empty afterwards).
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inside the caller until it ends.
    /// True for an empty or ended routine: nothing to wait for.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    /// Runs this routine inside `caller`, which resumes when it ends.
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    /// Nothing to hand back.
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};
