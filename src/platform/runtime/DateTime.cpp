/*
 * Converts between a count of microseconds since the Unix epoch and local calendar fields, using
 * the C library's time zone rules. Text is checked for shape by TryParse, then for range by
 * FromLocal, which lets mktime find the moment. The other way, LocalFields makes the whole
 * conversion, and the getters and text forms read from its result.
 */
#include "platform/runtime/DateTime.h"

#include "platform/runtime/Clock.h"

#include <fmt/format.h>

#include <cerrno>
#include <ctime>

namespace {
constexpr std::int64_t kMicrosPerSecond = 1000000;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1..12, as it indexes the table unchecked; FromLocal tests it before calling.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Whole seconds since the epoch, rounding towards the past so fractions never show a later second.
std::int64_t FloorSeconds(std::int64_t micros) {
    // Division truncates towards zero, so -1 microsecond gives 0 with remainder -1; the correction
    // makes it second -1.
    std::int64_t seconds = micros / kMicrosPerSecond;
    return micros % kMicrosPerSecond < 0 ? seconds - 1 : seconds;
}

// Reads `count` ASCII digits at `at`; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    // There is no bounds check here: TryParse has already fixed the length at 19.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}
}  // namespace

DateTime DateTime::Now() { return Clock::Now(); }

std::optional<DateTime> DateTime::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;  // let the time zone rules decide summer time
    errno = 0;
    std::time_t seconds = std::mktime(&fields);
    // mktime returns -1 both on failure and for the valid second just before the epoch; errno,
    // cleared above, tells the two apart.
    if (seconds == std::time_t(-1) && errno != 0) return std::nullopt;
    return DateTime(std::int64_t(seconds) * kMicrosPerSecond);
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int month = Digits(text, 0, 2), day = Digits(text, 3, 2), year = Digits(text, 6, 4);
    int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (month < 0 || day < 0 || year < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
    return FromLocal(year, month, day, hour, minute, second);
}

DateTime::Fields DateTime::LocalFields() const {
    std::time_t seconds = std::time_t(FloorSeconds(micros_));
    std::tm local{};
    // If the system cannot convert the moment, the epoch's date with a zero offset is used, so
    // callers need no failure path.
    if (!localtime_r(&seconds, &local)) return {1970, 1, 1, 0, 0, 0, 0};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,         local.tm_sec,     int(local.tm_gmtoff)};
}

// Each getter converts afresh, so code that needs several fields does better with one LocalFields
// call, as the text forms do.
int DateTime::year() const { return LocalFields().year; }
int DateTime::month() const { return LocalFields().month; }
int DateTime::day() const { return LocalFields().day; }
int DateTime::hour() const { return LocalFields().hour; }
int DateTime::minute() const { return LocalFields().minute; }
int DateTime::second() const { return LocalFields().second; }

std::string DateTime::ToString() const {
    Fields f = LocalFields();
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", f.month, f.day, f.year, f.hour, f.minute, f.second);
}

std::string DateTime::ToIsoString() const {
    Fields f = LocalFields();
    // Measured from the floored second, so it stays within 0..999 before the epoch too: -1
    // microsecond leaves 999999, shown as 999.
    std::int64_t millis = (micros_ - FloorSeconds(micros_) * kMicrosPerSecond) / 1000;
    // The sign is printed apart, so hours and minutes come from the magnitude: -12600 seconds
    // gives -03:30.
    int offset = f.utcOffsetSeconds < 0 ? -f.utcOffsetSeconds : f.utcOffsetSeconds;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}{}{:02}:{:02}", f.year, f.month, f.day, f.hour,
                       f.minute, f.second, millis, f.utcOffsetSeconds < 0 ? '-' : '+', offset / 3600,
                       offset / 60 % 60);
}

std::string DateTime::ToFileSafeString() const {
    Fields f = LocalFields();
    return fmt::format("{:04}{:02}{:02}_{:02}{:02}{:02}", f.year, f.month, f.day, f.hour, f.minute, f.second);
}
