#pragma once

#include "platform/runtime/Component.h"

#include <vector>

/// The pending timed calls of every component (Invoke, InvokeRepeating), in the order
/// they come due. Scaled time: a time scale of 0 holds them.
class TimedCalls {
public:
    /// Calls `method` on `owner` when scaled time reaches `due` seconds, then every
    /// `repeatSeconds` when that is above 0.
    static void Schedule(Component* owner, Component::Method method, double due, double repeatSeconds);
    /// Drops the pending calls of `method` on `owner`.
    static void Cancel(const Component* owner, Component::Method method);
    /// Drops every pending call on `owner`.
    static void CancelAll(const Component* owner);
    /// True while `owner` has a pending call.
    static bool Pending(const Component* owner);
    /// True while `owner` has a pending call of `method`.
    static bool Pending(const Component* owner, Component::Method method);
    /// Makes the calls that are due, earliest first (the frame loop, after Update).
    static void RunDue();
    /// Drops every pending call (a fresh world).
    static void Clear();

private:
    struct Call {
        Component* owner;
        Component::Method method;
        double due;
        double repeat;
    };
    static void Insert(const Call& call);
    static std::vector<Call> calls_;
};
