/*
 * Checks DateTime's text forms, its refusal of malformed or impossible dates and its arithmetic in
 * seconds, then the fields and totals of TimeSpan. TryParse and FromLocal give an empty result for
 * bad input, so the tests dereference it directly only where the input is valid. A moment keeps
 * fractions of a second that ToString leaves out and ToIsoString shows as milliseconds.
 */
#include "platform/runtime/DateTime.h"

#include <gtest/gtest.h>

#include <string>

TEST(DateTime, TextRoundTripsInTheFixedForm) {
    // Includes a leap day, the last second of a year, and 02:30 on a night when that hour comes
    // twice in much of Europe; whichever of the two is chosen, the text must come back unchanged.
    const char* texts[] = {"01/02/2024 03:04:05", "12/31/1999 23:59:59", "02/29/2024 12:00:00",
                           "07/04/2030 00:00:00", "10/27/2024 02:30:00"};
    for (const char* text : texts) {
        auto parsed = DateTime::TryParse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->ToString(), text);
    }
    auto moment = *DateTime::FromLocal(2024, 3, 9, 14, 5, 7);
    EXPECT_EQ(moment.ToFileSafeString(), "20240309_140507");
    // Packs the fields into one number, so 2024, 3 and 9 become 20240309 and one comparison covers
    // all three.
    EXPECT_EQ(moment.year() * 10000 + moment.month() * 100 + moment.day(), 20240309);
    EXPECT_EQ(moment.hour() * 10000 + moment.minute() * 100 + moment.second(), 140507);
}

TEST(DateTime, FractionsOfASecondAreDroppedFromTheStoredForm) {
    // 0.75 is exact in binary and in microseconds, so the difference below can be compared
    // closely.
    auto moment = *DateTime::FromLocal(2024, 5, 6, 7, 8, 9) + 0.75;
    EXPECT_EQ(moment.ToString(), "05/06/2024 07:08:09");
    auto back = DateTime::TryParse(moment.ToString());
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(moment.TotalSecondsSince(*back), 0.75);
}

TEST(DateTime, MalformedOrOutOfRangeTextIsRefused) {
    // Both the ranges and the shape count: fields need their leading zeros, nothing may stand
    // before or after, and a sign is refused even where it fills a digit's place, as in "+1" and
    // "-024".
    const char* texts[] = {
        "", "nodate", "13/01/2024 00:00:00", "00/10/2024 00:00:00", "01/32/2024 00:00:00",
        "02/30/2024 00:00:00", "02/29/2023 00:00:00", "04/31/2024 00:00:00", "01/01/2024 24:00:00",
        "01/01/2024 00:60:00", "01/01/2024 00:00:60", "01/01/0000 00:00:00", "01/01/2024 00:00:00 ",
        " 01/01/2024 00:00:00", "01/01/2024 00:00:00x", "1/1/2024 0:00:00", "01-01-2024 00:00:00",
        "01/01/2024T00:00:00", "ab/cd/efgh ij:kl:mn", "01/01/2024 00:00", "+1/01/2024 00:00:00",
        "01/01/-024 00:00:00",
    };
    for (const char* text : texts) EXPECT_FALSE(DateTime::TryParse(text)) << '"' << text << '"';
    // The explicit length of 19 keeps the final NUL in the string, so it has the right length but
    // a last character that is no digit.
    EXPECT_FALSE(DateTime::TryParse(std::string("01/01/2024 00:00:0\0", 19)));
    EXPECT_FALSE(DateTime::FromLocal(2024, 2, 30, 0, 0, 0));
    EXPECT_TRUE(DateTime::FromLocal(2000, 2, 29, 0, 0, 0));  // 400-year leap
    // 1900 divides by 100 but not by 400, so it has no 29 February.
    EXPECT_FALSE(DateTime::FromLocal(1900, 2, 29, 0, 0, 0));
}

TEST(DateTime, ArithmeticInSeconds) {
    auto start = *DateTime::FromLocal(2024, 12, 31, 23, 59, 50);
    auto later = start + 20.0;
    // Ten seconds reach midnight and the other ten carry over into the new minute, day, month and
    // year.
    EXPECT_EQ(later.ToString(), "01/01/2025 00:00:10");
    EXPECT_DOUBLE_EQ(later.TotalSecondsSince(start), 20);
    EXPECT_DOUBLE_EQ(start.TotalSecondsSince(later), -20);
    EXPECT_EQ(later - 20.0, start);
    EXPECT_EQ(start + TimeSpan(1, 0, 0), start.AddSeconds(3600));
    EXPECT_LT(start, later);
    EXPECT_DOUBLE_EQ((later - start).TotalSeconds(), 20);
}

TEST(DateTime, IsoFormCarriesTheUtcOffset) {
    auto moment = *DateTime::FromLocal(2024, 3, 9, 14, 5, 7) + 0.25;
    std::string iso = moment.ToIsoString();
    // 23 characters up to the milliseconds and 6 for an offset such as +01:00.
    ASSERT_EQ(iso.size(), 29u) << iso;
    EXPECT_EQ(iso.substr(0, 23), "2024-03-09T14:05:07.250");
    // The offset depends on the machine's time zone, so only its shape is checked.
    EXPECT_TRUE(iso[23] == '+' || iso[23] == '-') << iso;
    EXPECT_EQ(iso[26], ':');
}

TEST(TimeSpan, FieldsAndTotals) {
    struct Case { TimeSpan span; int days, hours, minutes, seconds; double totalHours; };
    // Fields are what is left after the larger units, so 30 hours read as 1 day and 6 hours while
    // the total stays 30. They cut towards zero: 59.9 seconds show 59, and a negative span has
    // every nonzero field negative.
    const Case cases[] = {
        {TimeSpan(2, 5, 3), 0, 2, 5, 3, 2 + 5 / 60.0 + 3 / 3600.0},
        {TimeSpan(30, 0, 0), 1, 6, 0, 0, 30},
        {TimeSpan(0, 0, 90), 0, 0, 1, 30, 0.025},
        {TimeSpan::FromSeconds(59.9), 0, 0, 0, 59, 59.9 / 3600},
        {-TimeSpan(1, 1, 1), 0, -1, -1, -1, -(1 + 1 / 60.0 + 1 / 3600.0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
        EXPECT_NEAR(c.span.TotalHours(), c.totalHours, 1e-9);
    }
    EXPECT_GT(TimeSpan(0, 0, 21), TimeSpan(0, 0, 20));
    // 1e300 seconds is far beyond the roughly 9.2e18 microseconds that a signed 64-bit integer can
    // count.
    EXPECT_EQ(TimeSpan::FromSeconds(1e300).TotalMicroseconds() > 0, true);  // saturates, no overflow
}
