#pragma once

#include <compare>
#include <cstdint>

/// A length of time, kept in whole microseconds; negative when it runs backwards.
class TimeSpan {
public:
    /// Zero length.
    constexpr TimeSpan() = default;
    /// hours, minutes and seconds added together (each may be any size or sign).
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : micros_((std::int64_t(hours) * 3600 + std::int64_t(minutes) * 60 + seconds) * 1000000) {}

    /// A span of the given seconds, rounded to the microsecond.
    static TimeSpan FromSeconds(double seconds);
    /// A span of whole microseconds.
    static constexpr TimeSpan FromMicroseconds(std::int64_t micros) { return TimeSpan(micros, 0); }

    /// The whole length in seconds, fractions included.
    double TotalSeconds() const { return double(micros_) / 1e6; }
    /// The whole length in hours, fractions included.
    double TotalHours() const { return TotalSeconds() / 3600; }
    /// The whole length in microseconds.
    constexpr std::int64_t TotalMicroseconds() const { return micros_; }
    /// Whole days (towards zero).
    int Days() const { return int(micros_ / 86400000000LL); }
    /// Hours field 0..23 (negative for a negative span).
    int Hours() const { return int(micros_ / 3600000000LL % 24); }
    /// Minutes field 0..59 (negative for a negative span).
    int Minutes() const { return int(micros_ / 60000000LL % 60); }
    /// Seconds field 0..59 (negative for a negative span).
    int Seconds() const { return int(micros_ / 1000000LL % 60); }

    /// Shorter spans order first.
    constexpr auto operator<=>(const TimeSpan&) const = default;
    /// Sum of two spans.
    constexpr TimeSpan operator+(TimeSpan o) const { return FromMicroseconds(micros_ + o.micros_); }
    /// Difference of two spans.
    constexpr TimeSpan operator-(TimeSpan o) const { return FromMicroseconds(micros_ - o.micros_); }
    /// The same length, reversed.
    constexpr TimeSpan operator-() const { return FromMicroseconds(-micros_); }

private:
    constexpr TimeSpan(std::int64_t micros, int) : micros_(micros) {}
    std::int64_t micros_ = 0;
};
