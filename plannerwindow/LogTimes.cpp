#include "plannerwindow/LogTimes.h"

#include <QDateTime>
#include <QTimeZone>

#include <pwd.h>
#include <unistd.h>

#include <optional>

namespace rotaglen::plannerwindow {

using namespace std::chrono;

rotorlog::Instant SystemNow() { return floor<seconds>(system_clock::now()); }

seconds LocalOffsetAt(rotorlog::Instant at)
{
    return seconds(QTimeZone::systemTimeZone().offsetFromUtc(
        QDateTime::fromSecsSinceEpoch(at.time_since_epoch().count(), QTimeZone::utc())));
}

QString LocalTimeText(rotorlog::Instant at)
{
    return QString::fromStdString(rotorlog::TimeText(at, LocalOffsetAt(at)));
}

QString LocalTimeTyped(rotorlog::Instant at)
{
    // "2026-03-01T14:30:05+01:00" to "2026-03-01 14:30": the core's text, cut to what a user types.
    QString text = LocalTimeText(at).left(16);
    text[10] = QLatin1Char(' ');
    return text;
}

std::optional<rotorlog::Instant> TypedInstant(const QString& typed)
{
    const std::optional<rotorlog::TypedTime> time = rotorlog::ParseTime(typed.trimmed().toStdString());
    if (!time)
        return std::nullopt;
    if (time->offset)
        return rotorlog::InstantOf(*time, *time->offset);
    // The offset of the local time typed: the zone's offset near that wall-clock time, read once as
    // if it were UTC and then again at the instant that gives, so that a time typed on the day the
    // clocks change is read with the offset in force at it.
    const rotorlog::Instant asUtc = rotorlog::InstantOf(*time, seconds(0));
    const seconds first = LocalOffsetAt(asUtc);
    return rotorlog::InstantOf(*time, LocalOffsetAt(asUtc - first));
}

QString AccountUser()
{
    // The account the program runs as, as the system knows it, rather than $USER, which any shell
    // may set to anything.
    if (const passwd* account = getpwuid(geteuid()); account && account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace rotaglen::plannerwindow
