/*
 * Turns what the register worked out about a serial and its runs into display text, as captioned
 * pairs, table rows and plain lines. Headings and rows are separate lists matched by position
 * alone, so a column added, dropped or moved in one must change the same way in the other.
 * Optional values are tested for presence, not for being zero, and an absent one gives an empty
 * cell, a row left out or a phrase of its own. The functions keep no state: they read the entry or
 * log passed in and return new strings.
 */
#include "plannerwindow/RegisterWords.h"

#include <map>

#include "plannerwindow/LogTimes.h"
#include "plannerwindow/PanelParts.h"
#include "registeranswers/RegisterAnswers.h"

namespace rotaglen::plannerwindow {

using namespace rotorlog;

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
// The argument's type picks the overload: a std::string goes through ShownAsOneLine, so that it
// fits one cell or line, while a string_view is converted as it stands.
QString Q(const std::string& text) { return ShownAsOneLine(ToQString(text)); }
QString DateQ(Date date) { return Q(DateText(date)); }

// The order of the tests decides the answer: a retired serial says so even if an inspection is
// also due, and one due now says that instead of the coming date or run.
QString NextInspection(const SerialStatus& status)
{
    if (status.retired)
        return QStringLiteral("none: retired");
    if (status.inspectionDue)
        return QStringLiteral("due now");
    const std::string when = registeranswers::NextInspectionText(status);
    if (when.empty())
        return QStringLiteral("no rule");
    // Both rules of inspection: the one that comes due first holds.
    return Q(when) + (status.inspectionAfterRun && status.inspectionBy ? QStringLiteral(", whichever is first")
                                                                       : QString());
}

// An absent runsLeft means that no rule limits the runs, while a limit that is used up is present
// and reads "0".
QString RunsLeft(const SerialStatus& status)
{
    return status.runsLeft ? QString::number(*status.runsLeft) : QStringLiteral("no limit");
}

} // namespace

// With 15 significant digits a typed decimal comes back as it was: 0.1 gives "0.1", where 17
// digits would give "0.10000000000000001". The 'g' format also drops trailing zeros, so 60.0 gives
// "60".
QString FigureText(double value) { return QString::number(value, 'g', 15); }

QStringList RegisterColumns()
{
    return {QStringLiteral("Serial"),         QStringLiteral("Model"),     QStringLiteral("Name or place"),
            QStringLiteral("Status"),         QStringLiteral("Runs used"), QStringLiteral("Runs left"),
            QStringLiteral("Next inspection"), QStringLiteral("Warnings")};
}

// The cells stand in the order of RegisterColumns(), eight of each.
QStringList RegisterRow(const rotorstore::RegisterEntry& entry)
{
    const SerialStatus& status = entry.status;
    // The last cell has room for the first warning only and counts the others: three warnings give
    // the first one's text and " (+2 more)".
    return {Q(entry.rotor.serial),
            Q(entry.rotor.model),
            entry.rotor.name ? Q(*entry.rotor.name) : QString(),
            Q(StatusWordText(status.word)),
            QString::number(status.runs),
            RunsLeft(status),
            NextInspection(status),
            status.warnings.empty() ? QString() : Q(status.warnings.front()) +
                (status.warnings.size() > 1 ? QStringLiteral(" (+%1 more)").arg(status.warnings.size() - 1) : QString())};
}

CaptionedRows SerialRows(const RegisteredRotor& rotor)
{
    CaptionedRows rows{{QStringLiteral("Serial"), Q(rotor.serial)}, {QStringLiteral("Model"), Q(rotor.model)}};
    // Name and days are optional, and a missing one leaves its row out instead of showing an empty
    // caption.
    if (rotor.name)
        rows.emplace_back(QStringLiteral("Name or place"), Q(*rotor.name));
    if (rotor.made)
        rows.emplace_back(QStringLiteral("Made"), DateQ(*rotor.made));
    if (rotor.bought)
        rows.emplace_back(QStringLiteral("Bought"), DateQ(*rotor.bought));
    return rows;
}

CaptionedRows StatusRows(const rotorstore::RegisterEntry& entry)
{
    const SerialStatus& status = entry.status;
    // These six rows are present for any serial; the ones added below depend on what is known of
    // it. Age is rounded to one decimal, so 4.26 reads "4.3 years", and ageFrom names the event it
    // is counted from.
    CaptionedRows rows{
        {QStringLiteral("Status"), Q(StatusWordText(status.word))},
        {QStringLiteral("Runs used"), QString::number(status.runs)},
        {QStringLiteral("Runs left"), RunsLeft(status)},
        {QStringLiteral("Age"), QStringLiteral("%1 years from the day it was %2")
                                    .arg(QString::number(status.ageYears, 'f', 1), Q(status.ageFrom))},
        {QStringLiteral("Next inspection"), NextInspection(status)},
        {QStringLiteral("Max speed in force"), Q(RpmText(status.maxSpeedInForce)) + QStringLiteral(" rpm") +
                                                   (status.derated ? QStringLiteral(" (derated since run %1)")
                                                                         .arg(status.derated->afterRuns)
                                                                   : QString())},
    };
    if (entry.counts.lastInspection)
        rows.emplace_back(QStringLiteral("Last inspection"), DateQ(*entry.counts.lastInspection));
    if (status.retireOn)
        rows.emplace_back(QStringLiteral("Retired on"), DateQ(*status.retireOn));
    if (status.retired)
        rows.emplace_back(QStringLiteral("Retired because"), Q(status.retiredBecause));
    return rows;
}

QStringList RuleLines(const rotorstore::RegisterEntry& entry)
{
    QStringList lines;
    // The wording comes from registeranswers, which is given the model's speed beside the rules
    // and whether they are the serial's own; here the lines are only converted for display.
    for (const std::string& line :
         registeranswers::RuleLines(entry.rules, entry.ownRules, entry.rotor.model, entry.model.maxSpeedRpm))
        lines << Q(line);
    return lines;
}

// The run's number has to stay the first column, because RotorLogWindow::openCorrect() reads it
// back from there to know which run to correct.
QStringList RunColumns()
{
    return {QStringLiteral("Run"),     QStringLiteral("When"),        QStringLiteral("User"),
            QStringLiteral("Speed (rpm)"), QStringLiteral("Minutes"), QStringLiteral("Density (g/ml)"),
            QStringLiteral("Temp. (\u00b0C)"), QStringLiteral("Note"), QStringLiteral("Corrected")};
}

// Shows the corrected figures in the ordinary columns and keeps the logged ones in the last
// column, where they differ. A voided run is not skipped: it keeps its row and is marked "voided".
std::vector<QStringList> RunRows(const rotorstore::LogRead& log)
{
    std::vector<QStringList> rows;
    for (const CorrectedRun& run : Corrected(log.runs, log.corrections)) {
        QString corrected;
        if (!run.corrections.empty()) {
            QStringList numbers;
            for (const long long id : run.corrections)
                numbers << QString::number(id);
            QStringList said;
            if (run.voided)
                said << QStringLiteral("voided");
            // Only a figure that differs from the logged one is mentioned. A run logged at 60
            // minutes and set to 45 by entry 12 shows 45 under Minutes and "logged as 60 min; by
            // 12" under Corrected.
            if (run.run.rpm != run.asLogged.rpm)
                said << QStringLiteral("logged as %1 rpm").arg(Q(RpmText(run.asLogged.rpm)));
            if (run.run.minutes != run.asLogged.minutes)
                said << QStringLiteral("logged as %1 min").arg(FigureText(run.asLogged.minutes));
            said << QStringLiteral("by %1").arg(numbers.join(QStringLiteral(", ")));
            corrected = said.join(QStringLiteral("; "));
        }
        const LoggedRun& shown = run.run;
        // A temperature of 0 is a reading and shows "0"; the cell is blank only when none was
        // logged.
        rows.push_back({QString::number(shown.id), LocalTimeText(shown.at), Q(shown.user), Q(RpmText(shown.rpm)),
                        FigureText(shown.minutes), shown.density ? FigureText(*shown.density) : QString(),
                        shown.temperature ? FigureText(*shown.temperature) : QString(),
                        shown.note ? Q(*shown.note) : QString(), corrected});
    }
    return rows;
}

QStringList CorrectionColumns()
{
    return {QStringLiteral("Entry"), QStringLiteral("Of run"), QStringLiteral("When"),
            QStringLiteral("User"),  QStringLiteral("Change"), QStringLiteral("Reason")};
}

std::vector<QStringList> CorrectionRows(const rotorstore::LogRead& log)
{
    std::vector<QStringList> rows;
    for (const Correction& correction : log.corrections) {
        // One correction can change several things at once, so the parts are collected and joined,
        // as in "36000 rpm, 45 min". A figure that it leaves alone is not named.
        QStringList change;
        if (correction.voids)
            change << QStringLiteral("void");
        if (correction.rpm)
            change << Q(RpmText(*correction.rpm)) + QStringLiteral(" rpm");
        if (correction.minutes)
            change << FigureText(*correction.minutes) + QStringLiteral(" min");
        rows.push_back({QString::number(correction.id), QString::number(correction.runId),
                        LocalTimeText(correction.at), Q(correction.user), change.join(QStringLiteral(", ")),
                        Q(correction.reason)});
    }
    return rows;
}

} // namespace rotaglen::plannerwindow
