#include "planner/CompareAnswer.h"

#include <string>

#include "planner/ComparisonJob.h"
#include "planner/FigureChecks.h"
#include "planner/PlannerText.h"
#include "planner/RotorKind.h"
#include "planner/TubePath.h"

namespace rotaglen::planner {

namespace {

using Cell = AnswerCell;
using R = const CompareRow&;

// A text people read as programs do, or with more words where they set aside a figure; an empty
// one where it is not known.
Cell Words(std::string shown, std::string word) { return Cell::Worded(std::move(shown), std::move(word)); }
Cell Words(std::string text) { return Cell::Worded(text, text); }
// A figure people read rounded and programs exact; none where it is not known.
Cell Figure(const std::optional<double>& value, std::string (*forPeople)(double))
{
    return value ? Cell::Figure(forPeople(*value), ExactText(*value)) : Cell::None();
}
Cell Plain(const std::optional<double>& value, std::string (*text)(double))
{
    return value ? Cell::Figure(text(*value), text(*value)) : Cell::None();
}

// The capacity used: the row's, or the rotor's own where the job had none to hold it to.
std::optional<CapacityFigure> CapacityUsed(R r) { return r.capacity ? r.capacity : CapacityOf(*r.rotor); }

std::vector<ColumnOf<CompareRow>> ColumnsWith(bool withMinutes)
{
    std::vector<ColumnOf<CompareRow>> columns{
        {{"rotor", "Rotor"}, [](R r) { return Words(r.rotor->name); }},
        {{"maker", "Maker"}, [](R r) { return Words(r.rotor->maker); }},
        {{"kind", "Kind"}, [](R r) { return Words(std::string(RotorKindName(r.rotor->kind))); }},
        {{"rpm", "RPM"}, [](R r) { return Plain(r.speedRpm, WholeText); }},
        {{"rcf", "RCF at R max"}, [](R r) { return Plain(r.rcfAtRMaxG, WholeText); }},
        {{"radius_mm", "radius_mm", false, true}, [](R r) { return Plain(r.radiusMm, MmText); }},
        {{"radius_source", "radius_source", false, true},
         [](R r) { return Words(r.radiusMm ? (r.radiusFromRadii ? "radii" : "catalogue") : ""); }},
        {{"catalogue_radius_mm", "catalogue_radius_mm", false, true},
         [](R r) { return Plain(r.statedRadiusMm, MmText); }},
        {{"k_factor", "k factor"},
         [](R r) { return Figure(r.k ? std::optional(r.k->value) : std::nullopt, KFactorText); }},
        {{"k_source", "k from"},
         [](R r) { return r.k ? Words(KSourceShown(*r.k), KSourceText(r.k->source)) : Words(""); }},
        {{"catalogue_k_factor", "catalogue_k_factor", false, true},
         [](R r) { return Figure(r.k ? r.k->statedValue : std::nullopt, KFactorText); }},
        {{"other_k_factor", "other_k_factor", false, true},
         [](R r) { return Figure(r.k ? r.k->otherValue : std::nullopt, KFactorText); }},
    };
    if (withMinutes) {
        // A person reads the other figure's time beside the time itself, as the column of it is for
        // programs.
        columns.push_back({{"minutes", "Minutes"}, [](R r) {
                               if (!r.minutes)
                                   return Cell::None();
                               std::string shown = MinutesText(*r.minutes);
                               if (r.otherMinutes)
                                   shown += "; " + MinutesText(*r.otherMinutes) + " with the catalogue's k";
                               return Cell::Figure(std::move(shown), ExactText(*r.minutes));
                           }});
        columns.push_back({{"other_minutes", "other_minutes", false, true},
                           [](R r) { return Figure(r.otherMinutes, MinutesText); }});
    }
    columns.insert(
        columns.end(),
        {
            // A column of figures, though people read some with the words of where they come from.
            {{"capacity", "Capacity (ml)", true},
             [](R r) {
                 const std::optional<CapacityFigure> capacity = CapacityUsed(r);
                 return capacity ? Cell::Figure(CapacityShown(*capacity, *r.rotor), ExactText(capacity->ml))
                                 : Cell::None();
             }},
            {{"capacity_source", "capacity_source", false, true},
             [](R r) {
                 const std::optional<CapacityFigure> capacity = CapacityUsed(r);
                 return Words(capacity ? (capacity->fromTubes ? "tubes" : "catalogue") : "");
             }},
            {{"catalogue_capacity", "catalogue_capacity", false, true},
             [](R r) {
                 const std::optional<CapacityFigure> capacity = CapacityUsed(r);
                 return Figure(capacity && capacity->statedMl ? capacity->statedMl : r.rotor->capacityMl,
                               CapacityText);
             }},
            {{"tubes", "Tubes x vol (ml)"}, [](R r) { return Words(r.rotor->texts.tubesVol); }},
        });
    return columns;
}

} // namespace

const std::vector<ColumnOf<CompareRow>>& CompareColumns(bool withMinutes)
{
    static const std::vector<ColumnOf<CompareRow>> withoutThem = ColumnsWith(false), withThem = ColumnsWith(true);
    return withMinutes ? withThem : withoutThem;
}

std::vector<AnswerCell> CompareCells(const CompareRow& row, bool withMinutes)
{
    return CellsOf(CompareColumns(withMinutes), row);
}

std::vector<AnswerNote> CompareNotes(const CompareQuery& query, const Comparison& comparison)
{
    std::vector<AnswerNote> notes;
    notes.push_back({"job", "", CompareJobText(query, comparison)});
    // Only the rows whose k or R av gives way to their radii are named, and only they are handed
    // over, so that a note over ten thousand rotors does not work out every k again.
    std::vector<const Rotor*> named;
    for (const CompareRow& row : comparison.rows) {
        if ((row.k && row.k->contradicted()) || row.radiusFromRadii || row.otherMinutes)
            named.push_back(row.rotor);
    }
    notes.push_back({"caveat", "", KFactorCaveat(named)});
    if (query.rcfG && query.radius == RadiusKind::Av) {
        if (std::string average = AverageRadiusNote(named); !average.empty())
            notes.push_back({"average_radius", "", std::move(average)});
    }
    // A pelleting time from k / S is an upper bound in a fixed-angle rotor, said once for the rows
    // it concerns. A reference run's matched minutes keep that run's pelleting, whatever its tubes,
    // and are not said to be one.
    if (query.svedberg) {
        std::vector<const Rotor*> rows;
        rows.reserve(comparison.rows.size());
        for (const CompareRow& row : comparison.rows)
            rows.push_back(row.rotor);
        if (std::string bound = UpperBoundRowsNote(rows); !bound.empty())
            notes.push_back({"upper_bound", "", std::move(bound)});
    }
    for (const LeftOutGroup& group : LeftOutGroups(comparison.leftOut))
        notes.push_back({"left_out", "left out", LeftOutGroupText(group, kLeftOutNamesShown)});
    return notes;
}

Answer CompareAnswer(const CompareQuery& query, const Comparison& comparison)
{
    const bool withMinutes = ComparedWithMinutes(query);
    Answer answer{ColumnsOf(CompareColumns(withMinutes)), {}, CompareNotes(query, comparison)};
    answer.rows.reserve(comparison.rows.size());
    for (const CompareRow& row : comparison.rows)
        answer.rows.push_back(CompareCells(row, withMinutes));
    return answer;
}

} // namespace rotaglen::planner
