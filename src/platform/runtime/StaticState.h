#pragma once

#include <functional>

/// Every class with static state registers how to put it back to its start value, so each
/// test (and each fresh world) begins clean.
class StaticState {
public:
    /// Registers a reset; returns true so it can initialise a namespace-scope constant.
    static bool Register(std::function<void()> reset);
    /// Runs every registered reset, in registration order.
    static void ResetAll();
};
