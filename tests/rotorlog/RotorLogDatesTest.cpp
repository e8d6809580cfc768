/*
 * Checks how the log reads dates and times, writes them back and counts years between them. Times
 * are parsed first and become an instant only when InstantOf is given the reader's offset, which
 * counts only for texts that carry none of their own.
 */
#include <gtest/gtest.h>

#include "rotorlog/LogDates.h"

namespace rotaglen::rotorlog {
namespace {

using namespace std::chrono;

// Needs a real calendar day: sys_days does not reject 29 February 2026 but rolls it over to 1
// March.
Date D(int y, unsigned m, unsigned d) { return sys_days(year{y} / month{m} / day{d}); }

TEST(LogDates, ReadsOnlyRealDaysInIso8601)
{
    EXPECT_EQ(ParseDate("2026-03-01"), D(2026, 3, 1));
    EXPECT_EQ(ParseDate("2024-02-29"), D(2024, 2, 29));
    // 2026 is no leap year, so its 29 February fails where that of 2024 reads. 1899-12-31 is a
    // real day and is refused all the same.
    for (const char* bad : {"2026-02-29", "2026-13-01", "2026-3-1", "01.03.2026", "2026-03-01T10:00", "",
                            "1899-12-31", "2026-03-01 ", "２０２６-03-01"})
        EXPECT_FALSE(ParseDate(bad)) << bad;
    EXPECT_EQ(DateText(D(2026, 3, 1)), "2026-03-01");
}

struct TimeCase {
    const char* text;
    bool reads;
    long long utcSeconds; // since 2026-03-01T00:00Z, with the reader one hour east of UTC
};

class LogTimes : public testing::TestWithParam<TimeCase> {};

TEST_P(LogTimes, AreReadWithTheirOffsetOrTheReadersOwn)
{
    const TimeCase& c = GetParam();
    const auto typed = ParseTime(c.text);
    ASSERT_EQ(typed.has_value(), c.reads) << c.text;
    // A refused text has no instant to compare, so its utcSeconds is never looked at.
    if (!typed)
        return;
    EXPECT_EQ(InstantOf(*typed, hours(1)), Instant(D(2026, 3, 1)) + seconds(c.utcSeconds)) << c.text;
}

// With the reader at +01:00, a bare 10:30 is 09:30 UTC, while 10:30-05:00 is 15:30 UTC. A date
// alone means the reader's midnight, 23:00 UTC the day before, hence -3600.
INSTANTIATE_TEST_SUITE_P(Texts, LogTimes,
                         testing::Values(TimeCase{"2026-03-01T10:30Z", true, 10 * 3600 + 1800},
                                         TimeCase{"2026-03-01T10:30", true, 9 * 3600 + 1800},
                                         TimeCase{"2026-03-01 10:30:15", true, 9 * 3600 + 1800 + 15},
                                         TimeCase{"2026-03-01T10:30-05:00", true, 15 * 3600 + 1800},
                                         TimeCase{"2026-03-01", true, -3600},
                                         TimeCase{"2026-03-01T24:00", false, 0},
                                         TimeCase{"2026-03-01T10:30+1", false, 0},
                                         TimeCase{"2026-03-01T10", false, 0},
                                         TimeCase{"2026-03-01T10:30Zx", false, 0}));

// The offset can move the date as well: 23:30 UTC at +02:00 is 01:30 on the next day.
TEST(LogDates, TimesAreShownAtTheOffsetGiven)
{
    const Instant at = Instant(D(2026, 3, 1)) + hours(23) + minutes(30);
    EXPECT_EQ(TimeText(at, seconds(0)), "2026-03-01T23:30:00Z");
    EXPECT_EQ(TimeText(at, hours(2)), "2026-03-02T01:30:00+02:00");
    EXPECT_EQ(TimeText(at, -(hours(3) + minutes(30))), "2026-03-01T20:00:00-03:30");
}

// Whole years keep the month and day; half a year is 0.5 x 365.2425 = 182.6 days, cut to 182.
// Dates in reverse order give 0 years, not a negative count.
TEST(LogDates, YearsAfterADayGoByTheCalendar)
{
    EXPECT_EQ(YearsAfter(D(2020, 3, 1), 10), D(2030, 3, 1));
    EXPECT_EQ(YearsAfter(D(2024, 2, 29), 1), D(2025, 2, 28)) << "no 29 February: the day before";
    EXPECT_EQ(YearsAfter(D(2020, 1, 1), 0.5), D(2020, 7, 1)) << "182.6 days, to the day below";
    EXPECT_DOUBLE_EQ(YearsBetween(D(2020, 1, 1), D(2020, 1, 1) + days(3652)), 3652 / 365.2425);
    EXPECT_EQ(YearsBetween(D(2021, 1, 1), D(2020, 1, 1)), 0);
}

} // namespace
} // namespace rotaglen::rotorlog
