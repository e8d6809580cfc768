#pragma once

// A serial's logbook, printed for the safety office: the rotor as registered, the life rules it is
// held to, its status, and every run and correction the log holds, on as many A4 pages as they take.

#include <QString>

#include "rotorstore/RotorRegister.h"

namespace rotaglen::plannerwindow {

// The PDF's title, as its reader's title bar shows it: "Logbook of rotor serial 06U 1234".
QString LogbookTitle(const rotorlog::RegisteredRotor& rotor);
// The logbook as rich text, every text from the register escaped.
QString LogbookHtml(const rotorstore::RegisterEntry& entry, const rotorstore::LogRead& log,
                    const QString& printedAt);
// Written beside `path` and put in its place whole, so an earlier logbook is never left torn; false
// with `problem` saying why when it cannot be.
bool WriteLogbookPdf(const QString& path, const rotorstore::RegisterEntry& entry, const rotorstore::LogRead& log,
                     const QString& printedAt, QString* problem);

} // namespace rotaglen::plannerwindow
