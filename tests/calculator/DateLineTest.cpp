#include <gtest/gtest.h>

#include "calculator/DateLine.h"
#include "tests/calculator/CalculatorDoubles.h"

namespace rotaglen {
namespace {

struct DateLineCase {
    LocalDateTime when;
    const char* line;
};

void PrintTo(const DateLineCase& c, std::ostream* out) { *out << c.line; }

class DateLine : public ::testing::TestWithParam<DateLineCase> {};

TEST_P(DateLine, TwelveHourClockWithTwoDigitHour)
{
    // Inside rotaglen, testing:: means rotaglen::testing, so gtest's own names need the leading ::
    // used above.
    EXPECT_EQ(DateLineText(GetParam().when, testing::UsDateLocale{}), GetParam().line);
}

// Hour 0 becomes 12 AM and hour 12 stays 12 PM; 21 becomes 09 PM, with the zero kept.
INSTANTIATE_TEST_SUITE_P(StartUp, DateLine,
                         ::testing::Values(DateLineCase{{2026, 3, 7, 9, 5}, "3/7/2026 09:05 AM"},
                                           DateLineCase{{2026, 3, 7, 21, 30}, "3/7/2026 09:30 PM"},
                                           DateLineCase{{2026, 3, 7, 0, 5}, "3/7/2026 12:05 AM"},
                                           DateLineCase{{2026, 3, 7, 12, 0}, "3/7/2026 12:00 PM"},
                                           DateLineCase{{2026, 12, 31, 23, 59}, "12/31/2026 11:59 PM"},
                                           DateLineCase{{2026, 1, 1, 11, 59}, "1/1/2026 11:59 AM"}));

// The date and the separator come from the user's conventions, the rest of the line does not.
TEST(DateLine, UsesTheLocalesDateAndTimeSeparator)
{
    class Dotted final : public DateLocale {
    public:
        std::string shortDate(int year, int month, int day) const override
        {
            return std::to_string(day) + '.' + std::to_string(month) + '.' + std::to_string(year);
        }
        std::string timeSeparator() const override { return "."; }
    };
    // Hour 13 gives 01, and the dot from timeSeparator joins it to 07.
    EXPECT_EQ(DateLineText({2026, 12, 21, 13, 7}, Dotted{}), "21.12.2026 01.07 PM");
}

} // namespace
} // namespace rotaglen
