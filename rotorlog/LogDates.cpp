/*
 * Turns typed ISO 8601 text into civil days and UTC instants and back again, using std::chrono's
 * calendar types. Both parsers read the day through DateAt; ParseTime then goes on to the clock
 * and the offset, and InstantOf takes the offset away to reach UTC. TimeText runs the other way,
 * adding the offset before it splits day from clock. The year functions at the end measure by the
 * mean year but step by the calendar, so an age and an anniversary can disagree slightly on the
 * day itself.
 */
#include "rotorlog/LogDates.h"

#include <cmath>
#include <cstdio>

namespace rotaglen::rotorlog {

namespace {

using namespace std::chrono;

constexpr double kDaysInMeanYear = 365.2425;

// Checks its own bounds, so callers may pass a position past the end of a short text. On failure
// `value` may be half filled and must not be used.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Looks at the first ten characters and ignores what follows, which lets ParseTime carry on from
// index 10.
std::optional<Date> DateAt(std::string_view text)
{
    int y = 0, m = 0, d = 0;
    if (text.size() < 10 || !Digits(text, 0, 4, y) || text[4] != '-' || !Digits(text, 5, 2, m) ||
        text[7] != '-' || !Digits(text, 8, 2, d))
        return std::nullopt;
    const year_month_day day{year{y}, month{static_cast<unsigned>(m)}, std::chrono::day{static_cast<unsigned>(d)}};
    // ok() turns away days such as 2026-02-30. It has to come before sys_days, which would count
    // on past the month's end into March.
    if (y < 1900 || !day.ok())
        return std::nullopt;
    return sys_days(day);
}

} // namespace

std::optional<Date> ParseDate(std::string_view text)
{
    if (text.size() != 10)
        return std::nullopt;
    return DateAt(text);
}

std::string DateText(Date date)
{
    const year_month_day day(date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::optional<TypedTime> ParseTime(std::string_view text)
{
    const std::optional<Date> date = DateAt(text);
    if (!date)
        return std::nullopt;
    TypedTime time{*date, seconds(0), std::nullopt};
    std::size_t at = 10;
    if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
        int h = 0, m = 0, s = 0;
        // Digits guards its own reads, but the colon at `at + 3` needs the separate size test
        // before it is read.
        if (!Digits(text, at + 1, 2, h) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !Digits(text, at + 4, 2, m))
            return std::nullopt;
        at += 6;
        if (at < text.size() && text[at] == ':') {
            if (!Digits(text, at + 1, 2, s))
                return std::nullopt;
            at += 3;
        }
        if (h > 23 || m > 59 || s > 59)
            return std::nullopt;
        time.sinceMidnight = hours(h) + minutes(m) + seconds(s);
    }
    // An offset must end the text, and it may follow a bare date too. `text[at + 3]` is read only
    // once the length test has passed.
    if (at < text.size()) {
        if (text[at] == 'Z' && at + 1 == text.size()) {
            time.offset = seconds(0);
        } else if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size() && text[at + 3] == ':') {
            int h = 0, m = 0;
            if (!Digits(text, at + 1, 2, h) || !Digits(text, at + 4, 2, m) || h > 14 || m > 59)
                return std::nullopt;
            const seconds offset = hours(h) + minutes(m);
            time.offset = text[at] == '-' ? -offset : offset;
        } else {
            return std::nullopt;
        }
    }
    return time;
}

Instant InstantOf(const TypedTime& time, seconds localOffset)
{
    // 14:30 typed with +01:00 is 13:30 UTC, so an offset to the east is subtracted.
    return Instant(time.date) + time.sinceMidnight - time.offset.value_or(localOffset);
}

std::string TimeText(Instant at, seconds offset)
{
    const Instant shown = at + offset;
    // The shift comes first, so the day is the reader's: 23:30 UTC at +01:00 shows as 00:30 of the
    // next day. floor keeps the clock part from going negative before 1970.
    const Date day = floor<days>(shown);
    const hh_mm_ss<seconds> clock(shown - day);
    const long long east = offset.count();
    // The sign is printed apart from the magnitude: -19800 seconds gives 19800, then 5 hours and
    // 330 % 60 = 30 minutes, "-05:30".
    const long long whole = east < 0 ? -east : east;
    char text[48];
    std::snprintf(text, sizeof text, "%sT%02lld:%02lld:%02lld%s", DateText(day).c_str(),
                  static_cast<long long>(clock.hours().count()), static_cast<long long>(clock.minutes().count()),
                  static_cast<long long>(clock.seconds().count()), east == 0 ? "Z" : "");
    std::string out = text;
    if (east != 0) {
        std::snprintf(text, sizeof text, "%c%02lld:%02lld", east < 0 ? '-' : '+', whole / 3600, whole / 60 % 60);
        out += text;
    }
    return out;
}

Date DayOf(Instant at) { return floor<days>(at); }

double YearsBetween(Date from, Date to)
{
    if (to <= from)
        return 0;
    return static_cast<double>((to - from).count()) / kDaysInMeanYear;
}

Date YearsAfter(Date from, double years)
{
    // 2.5 years from 2020-03-01 is 2022-03-01 plus floor(0.5 * 365.2425) = 182 days, 2022-08-30.
    const double whole = std::floor(years);
    year_month_day day(from);
    day = year_month_day(day.year() + std::chrono::years(static_cast<int>(whole)), day.month(), day.day());
    // 29 February moved to a common year is no real day, so the month's last day stands in before
    // the conversion.
    if (!day.ok())
        day = day.year() / day.month() / last;
    return sys_days(day) + days(static_cast<long long>(std::floor((years - whole) * kDaysInMeanYear)));
}

} // namespace rotaglen::rotorlog
