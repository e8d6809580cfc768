#pragma once

// The clock, the time zone and the account, which the register's core never reads: the window
// reads them here and hands the core plain values, so tests can fix every one of them.

#include <QString>

#include <chrono>
#include <functional>
#include <string>

#include "rotorlog/LogDates.h"

namespace rotaglen::plannerwindow {

// What the window takes as the time now; the desktop's clock unless a test gives its own.
using LogClock = std::function<rotorlog::Instant()>;
rotorlog::Instant SystemNow();

// East of UTC at `at`, in the desktop's time zone (summer time and all).
std::chrono::seconds LocalOffsetAt(rotorlog::Instant at);
// "2026-03-01T14:30:00+01:00": the instant as the desktop's clock showed it then.
QString LocalTimeText(rotorlog::Instant at);
// The same, to the minute and without the offset, as a box offers it to be changed ("2026-03-01 14:30").
QString LocalTimeTyped(rotorlog::Instant at);
// The instant of a time typed in a box, read as the core reads it ("2026-03-01 14:30", "...Z"),
// a time without an offset being the desktop's local time then; nothing when it is no such time.
std::optional<rotorlog::Instant> TypedInstant(const QString& typed);

// The account's user name, which a run is logged under unless another is typed.
QString AccountUser();

} // namespace rotaglen::plannerwindow
