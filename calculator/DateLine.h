#pragma once

#include <string>

namespace rotaglen {

struct LocalDateTime {
    int year = 0;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
    int hour = 0;  // 0 to 23
    int minute = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

// The user's conventions for writing a date and a time.
class DateLocale {
public:
    virtual ~DateLocale() = default;
    // The date in the user's short format, with a four-digit year.
    virtual std::string shortDate(int year, int month, int day) const = 0;
    virtual std::string timeSeparator() const = 0;
};

// "<short date> hh:mm AM/PM" on the 12-hour clock: the hour after midnight and the hour after
// noon both show as 12, so 00:05 is "12:05 AM" and 12:00 is "12:00 PM".
std::string DateLineText(const LocalDateTime& when, const DateLocale& locale);

} // namespace rotaglen
