/*
 * Checks runs and corrections before they are kept, and replays corrections over logged runs to
 * give what the log now says. CheckRun and CheckCorrection judge an entry by itself;
 * CorrectionRefusal judges it against the entry it names, which the caller has looked up.
 * Corrected leaves its inputs alone and builds a new list that holds each run both as logged and
 * as corrected.
 */
#include "rotorlog/RunLog.h"

#include <cmath>
#include <map>

#include "basics/AsciiText.h"
#include "rotorlog/Register.h"

namespace rotaglen::rotorlog {

namespace {

// Infinity is above 0, so the finite test is needed as well.
bool Positive(double value) { return std::isfinite(value) && value > 0; }

std::string Trimmed(const std::string& text) { return std::string(basics::Trimmed(text)); }

LogRefusal Refused(std::string reason, LogInput input) { return LogRefusal{std::move(reason), input}; }

} // namespace

// The first fault found is the one reported, figures before texts. The id, serial and time pass
// through as given; RunRefusal is what weighs the time against the clock and the rotor's start.
Checked<LoggedRun> CheckRun(LoggedRun run)
{
    if (!Positive(run.rpm))
        return Refused("the speed must be a number of rpm above 0", LogInput::Rpm);
    if (!Positive(run.minutes))
        return Refused("the time at speed must be a number of minutes above 0", LogInput::Minutes);
    if (run.density && !Positive(*run.density))
        return Refused("the sample's density must be a number of g/ml above 0", LogInput::Density);
    // NaN compares false with everything, so the finite test must be there to catch it. Exactly
    // -273.15 is accepted.
    if (run.temperature && (!std::isfinite(*run.temperature) || *run.temperature < -273.15))
        return Refused("the temperature must be a number of degrees C, not below absolute zero",
                       LogInput::Temperature);
    if (auto refusal = TextRefusal("the user", run.user, kMaxShortText))
        return Refused(*refusal, LogInput::User);
    run.user = Trimmed(std::move(run.user));
    if (run.user.empty())
        return Refused("give who ran it: the log is kept by user", LogInput::User);
    if (run.note) {
        if (auto refusal = TextRefusal("the note", *run.note, kMaxLongText))
            return Refused(*refusal, LogInput::Note);
        run.note = Trimmed(std::move(*run.note));
        // A note of blanks is kept as no note.
        if (run.note->empty())
            run.note.reset();
    }
    return run;
}

Checked<Correction> CheckCorrection(Correction correction)
{
    if (auto refusal = TextRefusal("the reason", correction.reason, kMaxLongText))
        return Refused(*refusal, LogInput::Reason);
    correction.reason = Trimmed(std::move(correction.reason));
    if (correction.reason.empty())
        return Refused("give the reason for the correction, for the rotor's log", LogInput::Reason);
    if (auto refusal = TextRefusal("the user", correction.user, kMaxShortText))
        return Refused(*refusal, LogInput::User);
    correction.user = Trimmed(std::move(correction.user));
    if (correction.user.empty())
        return Refused("give who made the correction", LogInput::User);
    // Keeping the two apart means a correction that voids a run leaves its figures untouched in
    // Corrected.
    if (correction.voids && (correction.rpm || correction.minutes))
        return Refused("a correction either voids the run or gives its real speed or time, not both",
                       LogInput::None);
    if (!correction.voids && !correction.rpm && !correction.minutes)
        return Refused("say what is corrected: void the run, or give its real speed or time", LogInput::None);
    if (correction.rpm && !Positive(*correction.rpm))
        return Refused("the speed must be a number of rpm above 0", LogInput::Rpm);
    if (correction.minutes && !Positive(*correction.minutes))
        return Refused("the time at speed must be a number of minutes above 0", LogInput::Minutes);
    return correction;
}

// `voided` is the run's state before this correction. Since a voided run takes no further
// correction, voiding is final.
std::optional<LogRefusal> CorrectionRefusal(long long runId, std::optional<EntryKind> found, bool voided)
{
    const std::string entry = "entry " + std::to_string(runId);
    // Must come first: `found` is dereferenced just below.
    if (!found)
        return Refused("there is no run " + std::to_string(runId) + " in the log to correct", LogInput::Run);
    if (*found == EntryKind::Correction)
        return Refused(entry + " is a correction, not a run: a correction is not corrected; correct the run it names",
                       LogInput::Run);
    if (voided)
        return Refused("run " + std::to_string(runId) + " was voided already; a voided run is not corrected again",
                       LogInput::Run);
    return std::nullopt;
}

// Corrections apply in the order given and a later figure overwrites an earlier one. A run logged
// at 30000 rpm for 20 min, with correction 7 giving 28000 rpm and correction 9 giving 25 min, ends
// at 28000 rpm for 25 min with corrections 7 and 9 listed.
std::vector<CorrectedRun> Corrected(std::span<const LoggedRun> runs, std::span<const Correction> corrections)
{
    std::vector<CorrectedRun> out;
    out.reserve(runs.size());
    std::map<long long, std::size_t> at;
    for (const LoggedRun& run : runs) {
        // Maps the run's number to its place in `out`, so it must be taken before the push. Should
        // a number occur twice, the first run keeps it and receives the corrections.
        at.emplace(run.id, out.size());
        // Two copies of the run: corrections change the first, the second stays as logged.
        out.push_back(CorrectedRun{run, run, false, {}});
    }
    for (const Correction& correction : corrections) {
        const auto found = at.find(correction.runId);
        // Corrections of runs outside the given list are passed over, so a caller may hand in part
        // of the runs with a wider set of corrections.
        if (found == at.end())
            continue;
        CorrectedRun& run = out[found->second];
        run.corrections.push_back(correction.id);
        // A voided run stays in the list, marked; leaving it out of a count is up to the reader of
        // the list.
        if (correction.voids)
            run.voided = true;
        if (correction.rpm)
            run.run.rpm = *correction.rpm;
        if (correction.minutes)
            run.run.minutes = *correction.minutes;
    }
    return out;
}

} // namespace rotaglen::rotorlog
