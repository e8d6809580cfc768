#pragma once

// The runs of a registered rotor, one run one cycle, and the corrections people make to them. The
// log is only added to: a run logged by mistake stays, and a correction that names it, with who
// made it and why, voids it or gives its real speed or time. What the log says of a run is the run
// as its corrections leave it.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rotorlog/LogDates.h"
#include "rotorlog/LogRefusal.h"

namespace rotaglen::rotorlog {

struct LoggedRun {
    long long id = 0;      // the log's number for it, given when it is kept; runs and corrections
                           // are numbered in one sequence, so a number names one entry of the log
    std::string serial;
    Instant at{};          // when it ran, UTC
    std::string user;      // who ran it
    double rpm = 0;        // its speed
    double minutes = 0;    // its time at speed
    std::optional<double> density;     // the sample's, g/ml
    std::optional<double> temperature; // degrees C
    std::optional<std::string> note;

    friend bool operator==(const LoggedRun&, const LoggedRun&) = default;
};

struct Correction {
    long long id = 0;      // as a run's
    long long runId = 0;   // the run it corrects
    Instant at{};          // when it was made
    std::string user;      // who made it
    std::string reason;
    bool voids = false;    // the run did not happen (a run logged twice, on the wrong rotor)
    std::optional<double> rpm, minutes; // else, what the run really was

    friend bool operator==(const Correction&, const Correction&) = default;
};

// A run as it is kept: texts trimmed, an empty note not given; refused when the speed or the time
// is not a number above 0, the density or temperature is not a finite number (a density not
// above 0), or a text holds what no printed line may or is too long. The user must be given: the
// front end puts in the account's user where none was typed.
Checked<LoggedRun> CheckRun(LoggedRun run);

// A correction as it is kept: refused without a reason, when it neither voids the run nor gives a
// new speed or time, when it voids and changes at once, or a figure is not a number above 0.
Checked<Correction> CheckCorrection(Correction correction);

// What the log holds under a number a correction names.
enum class EntryKind { Run, Correction };
// Why a correction of the entry found under its number cannot be kept: there is none, it is a
// correction itself (correct the run it named instead), or the run was voided already.
std::optional<LogRefusal> CorrectionRefusal(long long runId, std::optional<EntryKind> found, bool voided);

// A run as its corrections leave it: the speed and time of the latest that changed them.
struct CorrectedRun {
    LoggedRun run;
    LoggedRun asLogged;
    bool voided = false;
    std::vector<long long> corrections; // the numbers of the corrections of it, oldest first
};
// The runs in the order given, each with its corrections applied in the order given.
std::vector<CorrectedRun> Corrected(std::span<const LoggedRun> runs, std::span<const Correction> corrections);

} // namespace rotaglen::rotorlog
