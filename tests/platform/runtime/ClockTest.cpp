/*
 * Checks how Clock governs DateTime::Now. After Set, time stands still and moves only through
 * Advance; otherwise it follows the system clock plus whatever was advanced. The clock is reached
 * through static calls and so is shared between tests, which is why each one makes a Sandbox
 * before touching it.
 */
#include "platform/runtime/Clock.h"

#include "platform/testing/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {
double SystemSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
double UnixSeconds(DateTime t) { return double(t.unixMicroseconds()) / 1e6; }
}  // namespace

TEST(Clock, SetStopsTheClockAndAdvanceMovesIt) {
    platform::testing::Sandbox sandbox;
    auto moment = *DateTime::TryParse("06/15/2024 10:00:00");
    Clock::Set(moment);
    EXPECT_TRUE(Clock::isSet());
    EXPECT_EQ(DateTime::Now(), moment);
    EXPECT_EQ(DateTime::Now(), moment);
    Clock::Advance(20.5);
    EXPECT_DOUBLE_EQ(DateTime::Now().TotalSecondsSince(moment), 20.5);
    Clock::Advance(-3600);  // the device clock set back
    // 10:00:00 plus 20.5 seconds less an hour is 09:00:20.5, and the text drops the half.
    EXPECT_EQ(DateTime::Now().ToString(), "06/15/2024 09:00:20");
}

TEST(Clock, RunsOnSystemTimeWithAnyAdvanceAsAnOffset) {
    platform::testing::Sandbox sandbox;
    EXPECT_FALSE(Clock::isSet());
    // The two clocks are read one after the other, hence the tolerance of a second.
    EXPECT_NEAR(UnixSeconds(DateTime::Now()), SystemSeconds(), 1.0);
    Clock::Advance(3600);
    EXPECT_NEAR(UnixSeconds(DateTime::Now()), SystemSeconds() + 3600, 1.0);
    Clock::Set(*DateTime::TryParse("01/01/2020 00:00:00"));
    Clock::UseSystemTime();
    // Nothing of the earlier hour's advance may remain.
    EXPECT_NEAR(UnixSeconds(DateTime::Now()), SystemSeconds(), 1.0);
}

TEST(Clock, EveryFreshWorldStartsOnSystemTime) {
    {
        platform::testing::Sandbox sandbox;
        Clock::Set(*DateTime::TryParse("01/01/2020 00:00:00"));
        Clock::Advance(100);
    }
    // Made only after the first sandbox is gone, along with the time set inside it.
    platform::testing::Sandbox sandbox;
    EXPECT_FALSE(Clock::isSet());
    EXPECT_NEAR(UnixSeconds(DateTime::Now()), SystemSeconds(), 1.0);
}
