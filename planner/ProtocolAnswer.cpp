#include "planner/ProtocolAnswer.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/RunAnswers.h"
#include "planner/TubePath.h"

namespace rotaglen::planner {

namespace {

using Cell = AnswerCell;

// What a step converted to less than a minute tells, beside its time's mark.
constexpr std::string_view kUnderAMinuteNote =
    "* under a minute: the rotor's acceleration and braking then pellet as much as the time at speed, so "
    "the time alone says little.";

struct StepRow {
    const ConvertedStep* step;
    const Rotor* target;
};

Cell Whole(double value) { return Cell::Number(WholeText(value)); }
// A step's minutes as every time is rounded for people, exact for programs.
Cell Minutes(double value) { return Cell::Figure(MinutesText(value), ExactText(value)); }
// A cut-off to a tenth of a nm for people, as the particle's are, exact for programs.
Cell CutOff(double value) { return Cell::Figure(DecimalsText(value, 1), ExactText(value)); }
Cell KCell(const KFactor& k) { return Cell::Figure(KFactorText(k.value), ExactText(k.value)); }

std::vector<ColumnOf<StepRow>> StepColumns(bool cutOff, bool anyOther)
{
    using R = const StepRow&;
    std::vector<ColumnOf<StepRow>> columns{
        {{"step", "Line"}, [](R r) { return Cell::Number(std::to_string(r.step->step->line)); }},
        {{"label", "Label"}, [](R r) { return Cell::Text(r.step->step->label); }},
        {{"from_rotor", "From"}, [](R r) { return Cell::Text(r.step->run.from.rotor->name); }},
        {{"from_rpm", "RPM"}, [](R r) { return Whole(r.step->run.from.speedRpm); }},
        {{"from_k_factor", "k"}, [](R r) { return KCell(r.step->run.from.k); }},
        {{"from_minutes", "Minutes"}, [](R r) { return Minutes(r.step->run.from.minutes); }},
        {{"to_rotor", "To"}, [](R r) { return Cell::Text(r.target->name); }},
        {{"rpm", "RPM"}, [](R r) { return Whole(r.step->run.to.speedRpm); }},
        {{"radius", "R"}, [](R r) { return Cell::Text(RadiusKindText(r.step->run.to.radius)); }},
        {{"rcf", "RCF (x g)"},
         [](R r) { return r.step->run.to.rcfG ? Whole(*r.step->run.to.rcfG) : Cell::None(); }},
        {{"k_factor", "k"}, [](R r) { return KCell(r.step->run.to.k); }},
        {{"k_source", "k from"},
         [](R r) { return Cell::Worded(KSourceShown(r.step->run.to.k), KSourceText(r.step->run.to.k.source)); }},
        // A table marks a step under a minute beside its time; programs read a flag.
        {{"minutes", "Minutes"},
         [](R r) {
             const double minutes = r.step->run.to.minutes;
             return r.step->underAMinute ? Cell::Figure(MinutesText(minutes) + " *", ExactText(minutes))
                                         : Minutes(minutes);
         }},
        {{"under_a_minute", "Under a minute", false, true}, [](R r) { return Cell::Flag(r.step->underAMinute); }},
    };
    if (cutOff)
        columns.push_back({{"cut_off_nm", "Cut-off (nm)"},
                           [](R r) {
                               return r.step->cutOffDiameterNm ? CutOff(*r.step->cutOffDiameterNm) : Cell::None();
                           }});
    // A step's time from a k the catalogue contradicts, with nothing to settle it, has the time the
    // other figure gives beside it; a protocol without such a step reads as it always did.
    if (anyOther)
        columns.push_back({{"other_minutes", "Other minutes"},
                           [](R r) {
                               const RunTime& run = r.step->run;
                               return run.to.otherMinutes
                                          ? Cell::Figure(OtherMinutesShown(*run.to.otherMinutes, run.to.k, &run.from.k),
                                                         ExactText(*run.to.otherMinutes))
                                          : Cell::None();
                           }});
    return columns;
}

// Every figure the answer writes has digits: a step of 1e308 minutes has none.
bool Finite(const ConvertedStep& step)
{
    const RunLeg& from = step.run.from;
    const RunLeg& to = step.run.to;
    for (const std::optional<double> figure :
         {std::optional(from.speedRpm), std::optional(from.k.value), std::optional(from.minutes),
          std::optional(to.speedRpm), to.rcfG, std::optional(to.k.value), std::optional(to.minutes),
          step.cutOffDiameterNm, to.otherMinutes}) {
        if (figure && !std::isfinite(*figure))
            return false;
    }
    return true;
}

} // namespace

Result<Answer> ProtocolAnswer(const std::vector<ProtocolStep>& steps, const std::vector<const Rotor*>& targets,
                              std::optional<double> particleDensityGPerMl, const Medium& medium, StepSpeed speeds)
{
    std::vector<std::vector<ConvertedStep>> converted;
    bool anyOther = false, anyShort = false;
    for (const Rotor* target : targets) {
        Result<std::vector<ConvertedStep>> each =
            ConvertProtocol(steps, *target, particleDensityGPerMl, medium, speeds);
        if (!each)
            return each.error();
        for (const ConvertedStep& step : *each) {
            if (!Finite(step))
                return About(RefusalInput::Rotor, TooLargeRefusal());
            anyOther = anyOther || step.run.to.otherMinutes.has_value();
            anyShort = anyShort || step.underAMinute;
        }
        converted.push_back(std::move(*each));
    }
    const std::vector<ColumnOf<StepRow>> columns = StepColumns(particleDensityGPerMl.has_value(), anyOther);
    Answer answer{ColumnsOf(columns), {}, {}};
    // The k factor's caveat names each rotor a step came from and each target, as they are met.
    std::vector<const Rotor*> spoken;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        for (const ConvertedStep& step : converted[t]) {
            answer.rows.push_back(CellsOf(columns, StepRow{&step, targets[t]}));
            spoken.push_back(step.run.from.rotor);
        }
        spoken.push_back(targets[t]);
    }
    if (anyShort)
        answer.notes.push_back({"under_a_minute", "", std::string(kUnderAMinuteNote)});
    answer.notes.push_back({"caveat", "", KFactorCaveat(spoken)});
    if (std::string bound = UpperBoundNote(targets); !bound.empty())
        answer.notes.push_back({"upper_bound", "", std::move(bound)});
    if (particleDensityGPerMl) {
        answer.notes.push_back({"cut_off", "Cut-off",
                                "the smallest particle of " + DensityText(*particleDensityGPerMl) + " g/ml in " +
                                    (medium.waterCelsius ? "water at " + ExactText(*medium.waterCelsius) + " C"
                                                         : "the medium given") +
                                    " that the step pellets whole."});
        answer.notes.push_back({"assumptions", "", std::string(kParticleAssumptions)});
    }
    return answer;
}

} // namespace rotaglen::planner
