#pragma once

// Dates and times of the register and the log, in ISO 8601. A date (made, bought, inspected) is a
// civil day; a run's time is an instant, kept in UTC and shown in the reader's local time, whose
// offset the front end gives (the core never reads the clock or the time zone).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rotaglen::rotorlog {

using Date = std::chrono::sys_days;
using Instant = std::chrono::sys_seconds;

// "2026-03-01", a real day of the years 1900 to 9999; nothing for any other text.
std::optional<Date> ParseDate(std::string_view text);
std::string DateText(Date date); // "2026-03-01"

// A time as typed: "2026-03-01" (its start), "2026-03-01T14:30", "2026-03-01 14:30:05", each with
// an optional "Z" or "+01:00"/"-05:00". Without an offset the time is the reader's local time,
// which only the front end can turn into an instant (LocalTime).
struct TypedTime {
    Date date;
    std::chrono::seconds sinceMidnight{0};
    std::optional<std::chrono::seconds> offset; // east of UTC
};
std::optional<TypedTime> ParseTime(std::string_view text);
// The instant of a time typed with its offset, or with `localOffset` where it had none.
Instant InstantOf(const TypedTime& time, std::chrono::seconds localOffset);

// "2026-03-01T13:30:00+01:00": the instant as the clock showed it at `offset` east of UTC.
std::string TimeText(Instant at, std::chrono::seconds offset);
// The day an instant falls on at UTC.
Date DayOf(Instant at);

// Years between two days, by the mean Gregorian year (365.2425 days): 0 when `to` is earlier.
double YearsBetween(Date from, Date to);
// The day `years` after `from`: whole years by the calendar (29 February to 28 February), and a
// fraction of one by the mean year, to the day below. So "10 years from 2020-03-01" is 2030-03-01.
Date YearsAfter(Date from, double years);

} // namespace rotaglen::rotorlog
