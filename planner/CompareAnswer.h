#pragma once

// A comparison as the planner's answer: its columns as a typed list, each making its cell of a row
// with the text people read and the exact figure programs read, and the notes that go with the
// rows (the job, the rotors left out by reason, what a k factor assumes, the upper bound of a
// fixed-angle rotor's minutes). rotaglen-cli compare prints it, the page's module passes its rows
// on and the planner window binds its cells, so that the three say the same.
//
// A lab's store can hold 100,000 rotors: a front end that writes a comparison a row at a time takes
// the cells of each row from CompareCells as it writes it, and the notes from CompareNotes, rather
// than holding the whole answer.

#include <vector>

#include "planner/Answer.h"
#include "planner/Comparison.h"

namespace rotaglen::planner {

// The columns of a comparison's row, by the keys CSV and JSON use: rotor, maker, kind, rpm, rcf
// (at R max), radius_mm, radius_source and catalogue_radius_mm (where an RCF is read, for a job at
// one; the catalogue's R av where the midpoint replaced it), k_factor, k_source, catalogue_k_factor
// (the rotor's own k at the same speed, where it has one), other_k_factor (the stated k where
// nothing settles it against the radii), with minutes (a reference run or a particle) minutes and
// other_minutes, then capacity (the one used), capacity_source ("catalogue" or "tubes"),
// catalogue_capacity and tubes (as stored). A figure not known is no cell; a text not known is an
// empty one. People read k to three significant figures, minutes to one decimal with the other
// k's beside them, and the k's and the capacity's source naming the rotor's own figure where it
// was set aside; programs read every figure exact.
const std::vector<ColumnOf<CompareRow>>& CompareColumns(bool withMinutes);
std::vector<AnswerCell> CompareCells(const CompareRow& row, bool withMinutes);

// The notes under a comparison, in the order people read them: "job" (CompareJobText), "caveat"
// (what a k factor assumes, naming the rows' rotors whose published k gives way), at an RCF read
// at R av "average_radius" (the rows' rotors whose R av is the midpoint), for a particle's or an
// S's pelleting times "upper_bound" (how many rows are fixed-angle rotors, whose minutes are upper
// bounds), and a "left_out" for each reason rotors were left out (LeftOutGroupText, naming the
// first kLeftOutNamesShown). Empty notes are never given.
std::vector<AnswerNote> CompareNotes(const CompareQuery& query, const Comparison& comparison);

// The comparison whole: a row for each of its rows, with CompareNotes.
Answer CompareAnswer(const CompareQuery& query, const Comparison& comparison);

// Whether the comparison's rows have minutes: a reference run's, or a particle's or an S's time to
// pellet.
inline bool ComparedWithMinutes(const CompareQuery& query)
{
    return query.reference.has_value() || query.svedberg.has_value();
}

} // namespace rotaglen::planner
