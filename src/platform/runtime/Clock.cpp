/*
 * Answers what time it is from one shared state: a set moment if there is one, else system time
 * plus an offset.
 */
#include "platform/runtime/Clock.h"

#include "platform/runtime/StaticState.h"

#include <chrono>
#include <optional>

namespace {
struct ClockState {
    std::optional<DateTime> setMoment;
    TimeSpan offset;
};

ClockState& State() {
    static ClockState state;
    return state;
}

const bool registered = StaticState::Register([] { Clock::UseSystemTime(); });

DateTime SystemNow() {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::FromUnixMicroseconds(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
}
}  // namespace

DateTime Clock::Now() {
    const ClockState& state = State();
    return state.setMoment ? *state.setMoment : SystemNow() + state.offset;
}

// Leaves the offset in place, but it cannot resurface: the set moment hides it, and only
// UseSystemTime lifts that moment, clearing both.
void Clock::Set(DateTime moment) { State().setMoment = moment; }

void Clock::Advance(double seconds) {
    ClockState& state = State();
    TimeSpan step = TimeSpan::FromSeconds(seconds);
    // With a set moment, Advance(5) moves that moment and leaves the offset alone.
    if (state.setMoment)
        state.setMoment = *state.setMoment + step;
    else
        state.offset = state.offset + step;
}

void Clock::UseSystemTime() { State() = ClockState{}; }

bool Clock::isSet() { return State().setMoment.has_value(); }
