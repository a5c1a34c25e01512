#pragma once

#include "platform/runtime/TimeSpan.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// A moment of wall-clock time to the microsecond, shown and read as local time.
/// The stored text form is always "MM/dd/yyyy HH:mm:ss", whatever the locale.
class DateTime {
public:
    /// The Unix epoch (1970-01-01 00:00:00 UTC).
    constexpr DateTime() = default;

    /// The current moment, from the settable clock service.
    static DateTime Now();
    /// The moment micros microseconds after the Unix epoch.
    static constexpr DateTime FromUnixMicroseconds(std::int64_t micros) { return DateTime(micros); }
    /// The local date and time given (month 1..12, day 1..31, hour 0..23, minute and second
    /// 0..59, year 1..9999); empty when a field is out of range or the day is not in the month.
    static std::optional<DateTime> FromLocal(int year, int month, int day, int hour, int minute, int second);
    /// Reads exactly "MM/dd/yyyy HH:mm:ss" as local time; empty for anything else.
    static std::optional<DateTime> TryParse(std::string_view text);

    /// Microseconds since the Unix epoch.
    constexpr std::int64_t unixMicroseconds() const { return micros_; }
    /// Local calendar year.
    int year() const;
    /// Local month, 1..12.
    int month() const;
    /// Local day of the month, 1..31.
    int day() const;
    /// Local hour, 0..23.
    int hour() const;
    /// Local minute, 0..59.
    int minute() const;
    /// Local second, 0..59 (60 only on a leap second the system reports).
    int second() const;

    /// This moment moved by seconds (negative: earlier).
    DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
    /// Seconds from earlier to this moment (negative when earlier is later).
    double TotalSecondsSince(DateTime earlier) const { return (*this - earlier).TotalSeconds(); }

    /// "MM/dd/yyyy HH:mm:ss" in local time, fractions of a second dropped.
    std::string ToString() const;
    /// "yyyy-MM-ddTHH:mm:ss.mmm+hh:mm" in local time with its offset from UTC, for logs.
    std::string ToIsoString() const;
    /// "yyyyMMdd_HHmmss" in local time, for file names.
    std::string ToFileSafeString() const;

    /// Earlier moments order first.
    constexpr auto operator<=>(const DateTime&) const = default;
    /// The moment span later.
    friend DateTime operator+(DateTime t, TimeSpan span) { return DateTime(t.micros_ + span.TotalMicroseconds()); }
    /// The moment span earlier.
    friend DateTime operator-(DateTime t, TimeSpan span) { return DateTime(t.micros_ - span.TotalMicroseconds()); }
    /// The time from b to a.
    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan::FromMicroseconds(a.micros_ - b.micros_); }
    /// The moment seconds later.
    friend DateTime operator+(DateTime t, double seconds) { return t.AddSeconds(seconds); }
    /// The moment seconds earlier.
    friend DateTime operator-(DateTime t, double seconds) { return t.AddSeconds(-seconds); }

private:
    constexpr explicit DateTime(std::int64_t micros) : micros_(micros) {}
    struct Fields {
        int year, month, day, hour, minute, second, utcOffsetSeconds;
    };
    Fields LocalFields() const;

    std::int64_t micros_ = 0;
};
