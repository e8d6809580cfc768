#pragma once

// What the Rotor log window and the logbook it prints say of a serial, its rules and its runs: the
// same words on the screen and on paper, each made from what the register's core worked out (its
// status, its corrected runs); nothing here counts or checks a limit.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "rotorstore/RotorRegister.h"

namespace rotaglen::plannerwindow {

using CaptionedRows = std::vector<std::pair<QString, QString>>;

// The register's table: one row a serial, under these columns.
QStringList RegisterColumns();
QStringList RegisterRow(const rotorstore::RegisterEntry& entry);

// The serial as registered: serial, model, name, the days made and bought, and whether people retired it.
CaptionedRows SerialRows(const rotorlog::RegisteredRotor& rotor);
// Its status: runs used and left, age, the next inspection, the speed in force, retired or not and why.
CaptionedRows StatusRows(const rotorstore::RegisterEntry& entry);
// The life rules it is held to, one line each, and whose they are; "none" when it has none.
QStringList RuleLines(const rotorstore::RegisterEntry& entry);

// The runs, as the corrections leave them, and the corrections themselves, one row each.
QStringList RunColumns();
std::vector<QStringList> RunRows(const rotorstore::LogRead& log);
QStringList CorrectionColumns();
std::vector<QStringList> CorrectionRows(const rotorstore::LogRead& log);

// A figure of a run as it was typed: at most 15 significant digits ("60", "12.5").
QString FigureText(double value);

} // namespace rotaglen::plannerwindow
