#pragma once

#include <cstdint>

/// A handle to a started routine, for StopCoroutine. Empty when the start was refused.
class Coroutine {
public:
    Coroutine() = default;
    /// The handle of the routine numbered `id`.
    explicit Coroutine(std::uint64_t id) : id_(id) {}
    /// The routine number (0 for none).
    std::uint64_t id() const { return id_; }
    /// True when a routine was started.
    explicit operator bool() const { return id_ != 0; }

private:
    std::uint64_t id_ = 0;
};
