#include "platform/runtime/TimedCalls.h"

#include "platform/runtime/Debug.h"
#include "platform/runtime/Time.h"

#include <algorithm>
#include <exception>

std::vector<TimedCalls::Call> TimedCalls::calls_;

void TimedCalls::Insert(const Call& call) {
    // After every call due at the same moment: equal times keep the order they were made in.
    auto at = std::upper_bound(calls_.begin(), calls_.end(), call.due,
                               [](double due, const Call& c) { return due < c.due; });
    calls_.insert(at, call);
}

namespace {
// Moves the front call, now due at `due`, to where Insert would put it among the rest: one
// shift of the calls it passes, not an erase of the front and an insert behind.
template <typename Calls>
void Requeue(Calls& calls, double due) {
    auto rest = calls.begin() + 1;
    auto at = std::upper_bound(rest, calls.end(), due, [](double d, const auto& c) { return d < c.due; });
    auto call = calls.front();
    call.due = due;
    std::move(rest, at, calls.begin());
    *(at - 1) = call;
}
}  // namespace

void TimedCalls::Schedule(Component* owner, Component::Method method, double due, double repeatSeconds) {
    Insert({owner, method, due, repeatSeconds});
}

void TimedCalls::Cancel(const Component* owner, Component::Method method) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == owner && c.method == method; });
}

void TimedCalls::CancelAll(const Component* owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == owner; });
}

bool TimedCalls::Pending(const Component* owner) {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return c.owner == owner; });
}

bool TimedCalls::Pending(const Component* owner, Component::Method method) {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == owner && c.method == method; });
}

void TimedCalls::RunDue() {
    double now = Time::timeAsDouble() + Time::kDueTolerance;
    // The list is settled before each call, so a call may schedule or cancel anything.
    while (!calls_.empty() && calls_.front().due <= now) {
        Call call = calls_.front();
        if (call.repeat > 0)
            Requeue(calls_, call.due + call.repeat);
        else
            calls_.erase(calls_.begin());
        try {
            (call.owner->*call.method)();
        } catch (const std::exception& e) {
            Debug::LogError("A timed call on '{}' failed: {}", call.owner->name(), e.what());
        }
    }
}

void TimedCalls::Clear() { calls_.clear(); }
