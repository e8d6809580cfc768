#include "calculator/DateLine.h"

namespace rotaglen {

namespace {

std::string twoDigits(int value)
{
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

} // namespace

std::string DateLineText(const LocalDateTime& when, const DateLocale& locale)
{
    const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
    return locale.shortDate(when.year, when.month, when.day) + ' ' + twoDigits(hour12) +
           locale.timeSeparator() + twoDigits(when.minute) + (when.hour < 12 ? " AM" : " PM");
}

} // namespace rotaglen
