/*
 * Checks a clock that stores moments as text counting microseconds since 1970 in UTC, turns them
 * into local time, and can be held still for tests. The time zone and the held time both outlast a
 * single call, so each test that changes one is careful about how long it stays in force.
 */
#include "platform/wall_clock.hpp"
#include "support/scoped_zone.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace engine {
namespace {

using namespace std::chrono;
using TimePoint = WallClock::TimePoint;

using kex::test::ScopedZone;

// Builds a moment from UTC calendar parts. It counts in microseconds because 64-bit nanoseconds
// run out in 2262, which one of the cases goes past.
TimePoint utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int us = 0) {
    return time_point_cast<microseconds>(sys_days{year{y} / month{mo} / day{d}}) + hours{h} + minutes{mi} +
           seconds{s} + microseconds{us};
}

TEST(WallClock, EncodingRoundTripsLocalTimesAcrossDaylightSavingEdgesAndPast2038) {
    struct Case {
        const char* zone;
        TimePoint at;
        LocalDateTime local;
        const char* why;
    };
    // The last local field tells whether daylight saving applies, and it is all that separates the
    // two 02:30 readings in Berlin: 00:30 UTC is still at +2 hours, 01:30 UTC already at +1.
    const Case cases[] = {
        {"Europe/Berlin",
         utc(2026, 3, 29, 0, 59, 59, 999999),
         {2026, 3, 29, 1, 59, 59, 999999, false},
         "last microsecond of winter time"},
        {"Europe/Berlin", utc(2026, 3, 29, 1, 0, 0), {2026, 3, 29, 3, 0, 0, 0, true}, "clocks jump to 03:00"},
        {"Europe/Berlin", utc(2026, 10, 25, 0, 30, 0), {2026, 10, 25, 2, 30, 0, 0, true}, "first 02:30"},
        {"Europe/Berlin", utc(2026, 10, 25, 1, 30, 0), {2026, 10, 25, 2, 30, 0, 0, false}, "repeated 02:30"},
        {"America/New_York", utc(2026, 3, 8, 7, 0, 0), {2026, 3, 8, 3, 0, 0, 0, true}, "spring forward"},
        {"America/New_York", utc(2040, 7, 1, 12, 0, 0, 5), {2040, 7, 1, 8, 0, 0, 5, true}, "past 2038"},
        {"UTC", utc(2262, 4, 11, 23, 47, 16), {2262, 4, 11, 23, 47, 16, 0, false}, "past 64-bit nanoseconds"},
        {"UTC",
         utc(1969, 12, 31, 23, 59, 59, 500000),
         {1969, 12, 31, 23, 59, 59, 500000, false},
         "before 1970"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // toLocal() depends on the current zone, so this object has to live until the end of the
        // iteration.
        const ScopedZone zone(c.zone);
        const std::string text = WallClock::encode(c.at);
        const std::optional<TimePoint> back = WallClock::decode(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, c.at);
        EXPECT_EQ(WallClock::toLocal(*back), c.local);
    }
}

TEST(WallClock, DecodeRefusesTextThatIsNotAWholeNumberInRange) {
    // The whole text must be the number: spaces, a plus sign and trailing characters are refused.
    // The last two values would fit in 64 bits, so the accepted range is narrower than the integer
    // type.
    const char* bad[] = {"",
                         "abc",
                         "12x",
                         " 12",
                         "1.5",
                         "+12",
                         "99999999999999999999",
                         "-99999999999999999",
                         "253402300800000000"};
    for (const char* text : bad) {
        EXPECT_FALSE(WallClock::decode(text).has_value()) << '"' << text << '"';
    }
    // A minus sign is fine, and means one microsecond before 1970.
    EXPECT_EQ(WallClock::decode("-1"), TimePoint{microseconds{-1}});
}

TEST(WallClock, SetAndAdvanceHoldTheClockUntilReleased) {
    const TimePoint t = utc(2030, 1, 1, 0, 0, 0);
    WallClock::set(t);
    EXPECT_EQ(WallClock::now(), t);
    WallClock::advance(hours{25});
    EXPECT_EQ(WallClock::now(), t + hours{25});
    // The held time is static state, so it is released here to let later tests see a running
    // clock.
    WallClock::useSystem();
    EXPECT_GT(WallClock::now(), utc(2020, 1, 1, 0, 0, 0));
}

} // namespace
} // namespace engine
