#pragma once

#include "platform/runtime/DateTime.h"

/// The one source of wall-clock "now". Runs on system time unless a test (or a developer
/// tool) sets it; every fresh world starts back on system time.
class Clock {
public:
    /// The current moment: system time plus any advance, or the set moment.
    static DateTime Now();
    /// Stops the clock at moment until the next Set, Advance or UseSystemTime.
    static void Set(DateTime moment);
    /// Moves "now" by seconds (negative: back): the set moment, or an offset on system time.
    static void Advance(double seconds);
    /// Back to the system's own time, with no offset.
    static void UseSystemTime();
    /// True while the clock is stopped at a set moment.
    static bool isSet();
};
