#include "registeranswers/RegisterAnswers.h"

#include <cstdio>

#include "planner/Refusals.h"

namespace rotaglen::registeranswers {

using namespace rotorlog;
using planner::AnswerCell;
using planner::AnswerColumn;

namespace {

std::string Figure(double value) { return planner::ReasonFigure(value); }

AnswerCell TextOrNone(const std::string& text) { return text.empty() ? AnswerCell::None() : AnswerCell::Text(text); }

std::string Runs(long long n) { return std::to_string(n) + (n == 1 ? " run" : " runs"); }

} // namespace

const std::vector<AnswerColumn>& StatusColumns()
{
    static const std::vector<AnswerColumn> columns = {
        {"serial", "Serial"},
        {"rotor", "Rotor"},
        {"name", "Name"},
        {"runs", "Runs"},
        {"runs_left", "Runs left"},
        {"age_years", "Age (years)"},
        {"next_inspection", "Next inspection"},
        {"max_speed_in_force", "Max speed in force (rpm)"},
        {"status", "Status"},
        {"retired_because", "Retired because"},
        {"warnings", "Warnings"},
    };
    return columns;
}

std::string NextInspectionText(const SerialStatus& status)
{
    std::string text;
    if (status.inspectionAfterRun)
        text = "after run " + std::to_string(*status.inspectionAfterRun);
    if (status.inspectionBy)
        text += (text.empty() ? "by " : " or by ") + DateText(*status.inspectionBy);
    return text;
}

std::string WarningsText(const std::vector<std::string>& warnings)
{
    std::string text;
    for (const std::string& line : warnings)
        text += (text.empty() ? "" : "; ") + line;
    return text;
}

std::vector<AnswerCell> StatusCells(const RegisteredRotor& rotor, const SerialStatus& s)
{
    // Age to two decimals: a year's hundredth is under four days, as fine as a rule of years needs.
    char age[32];
    std::snprintf(age, sizeof age, "%.2f", s.ageYears);
    return {AnswerCell::Text(rotor.serial),
            AnswerCell::Text(rotor.model),
            rotor.name ? AnswerCell::Text(*rotor.name) : AnswerCell::None(),
            AnswerCell::Number(std::to_string(s.runs)),
            s.runsLeft ? AnswerCell::Number(std::to_string(*s.runsLeft)) : AnswerCell::None(),
            AnswerCell::Number(age),
            TextOrNone(NextInspectionText(s)),
            AnswerCell::Number(Figure(s.maxSpeedInForce)),
            AnswerCell::Text(std::string(StatusWordText(s.word))),
            TextOrNone(s.retiredBecause),
            TextOrNone(WarningsText(s.warnings))};
}

const std::vector<AnswerColumn>& RunColumns()
{
    static const std::vector<AnswerColumn> columns = {
        {"run", "Run"},         {"serial", "Serial"},
        {"at", "When"},         {"user", "User"},
        {"rpm", "Speed (rpm)"}, {"minutes", "Minutes"},
        {"density", "Density (g/ml)"}, {"temperature", "Temp (C)"},
        {"note", "Note"},       {"corrected", "Corrected"},
    };
    return columns;
}

std::string CorrectedText(const CorrectedRun& run)
{
    if (run.corrections.empty())
        return {};
    std::string text = run.voided ? "void"
                                  : "logged as " + Figure(run.asLogged.rpm) + " rpm, " + Figure(run.asLogged.minutes) +
                                        " min";
    text += " (correction";
    for (const long long id : run.corrections)
        text += " " + std::to_string(id);
    return text + ")";
}

std::vector<AnswerCell> RunCells(const CorrectedRun& each, std::chrono::seconds offset)
{
    const LoggedRun& run = each.run;
    const auto figure = [](const std::optional<double>& v) {
        return v ? AnswerCell::Number(Figure(*v)) : AnswerCell::None();
    };
    return {AnswerCell::Number(std::to_string(run.id)),
            AnswerCell::Text(run.serial),
            AnswerCell::Text(TimeText(run.at, offset)),
            AnswerCell::Text(run.user),
            AnswerCell::Number(Figure(run.rpm)),
            AnswerCell::Number(Figure(run.minutes)),
            figure(run.density),
            figure(run.temperature),
            run.note ? AnswerCell::Text(*run.note) : AnswerCell::None(),
            TextOrNone(CorrectedText(each))};
}

std::vector<std::string> RuleLines(const LifeRules& rules, bool ownRules, std::string_view model, double modelMaxRpm)
{
    if (rules.empty())
        return {"No life rules are set for this serial or its model: it is held to " + RpmText(modelMaxRpm) +
                " rpm, the model's maximum."};
    std::vector<std::string> lines{ownRules ? "The serial's own rules:" : "The rules for " + std::string(model) + ":"};
    if (rules.maxRuns)
        lines.push_back("retire after " + Runs(*rules.maxRuns));
    if (rules.maxYears)
        lines.push_back("retire after " + RpmText(*rules.maxYears) + " years");
    if (rules.inspectEveryRuns)
        lines.push_back("inspect every " + Runs(*rules.inspectEveryRuns));
    if (rules.inspectEveryYears)
        lines.push_back("inspect every " + RpmText(*rules.inspectEveryYears) + " years");
    for (const DerateStep& step : rules.derating)
        lines.push_back("after " + Runs(step.afterRuns) + ", no faster than " + RpmText(step.maxRpm) + " rpm");
    return lines;
}

} // namespace rotaglen::registeranswers
