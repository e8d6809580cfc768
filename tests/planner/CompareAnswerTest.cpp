// A comparison as the planner's answer: each cell with the text people read and the figure
// programs read, the columns a table for people leaves out, and the notes under the rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "planner/CompareAnswer.h"
#include "planner/ComparisonJob.h"
#include "planner/PlannerText.h"
#include "tests/planner/PlannerFixtures.h"

namespace rotaglen::planner {
namespace {

using testing::Catalogue;
using testing::CatalogueRotor;

std::size_t RowOf(const Answer& answer, const std::string& rotor)
{
    for (std::size_t row = 0; row < answer.rows.size(); ++row) {
        if (answer.cell(row, "rotor")->text == rotor)
            return row;
    }
    ADD_FAILURE() << rotor << " is not a row";
    return 0;
}

std::vector<std::string> NoteKeys(const Answer& answer)
{
    std::vector<std::string> keys;
    for (const AnswerNote& note : answer.notes)
        keys.push_back(note.key);
    return keys;
}

// At 1000 x g every rotor runs: GS-3's capacity comes from its tubes, which people read in words
// and programs as the figure alone, and H-400, with neither k nor R min, has no k to show at all.
TEST(CompareAnswer, PeopleReadTheWordsAndProgramsTheFigures)
{
    const CompareQuery query{.rcfG = 1000};
    const auto comparison = Compare(Catalogue(), query);
    ASSERT_TRUE(comparison.ok());
    const Answer answer = CompareAnswer(query, *comparison);
    ASSERT_EQ(answer.rows.size(), comparison->rows.size());

    const std::size_t gs3 = RowOf(answer, "GS-3");
    const AnswerCell& capacity = *answer.cell(gs3, "capacity");
    EXPECT_EQ(capacity.forPrograms(), "3000");
    EXPECT_NE(capacity.text.find("tubes 6 x 500"), std::string::npos) << capacity.text;
    EXPECT_EQ(answer.cell(gs3, "capacity_source")->forPrograms(), "tubes");
    EXPECT_EQ(answer.cell(gs3, "catalogue_capacity")->forPrograms(), "300");

    const std::size_t h400 = RowOf(answer, "H-400");
    EXPECT_EQ(answer.cell(h400, "k_factor")->kind, AnswerCell::Kind::None);
    EXPECT_EQ(answer.cell(h400, "k_source")->text, "");
    EXPECT_EQ(answer.cell(h400, "rcf")->forPrograms(), "1000");

    // A k factor rounded for people, exact for programs.
    const CompareRow& first = comparison->rows.front();
    EXPECT_EQ(answer.cell(0, "k_factor")->text, KFactorText(first.k->value));
    EXPECT_EQ(answer.cell(0, "k_factor")->forPrograms(), ExactText(first.k->value));

    // The columns a table for people leaves out say the same as another's words.
    for (const AnswerColumn& column : answer.columns) {
        const bool words = column.key == "radius_mm" || column.key == "radius_source" ||
                           column.key == "catalogue_radius_mm" || column.key == "catalogue_k_factor" ||
                           column.key == "other_k_factor" || column.key == "capacity_source" ||
                           column.key == "catalogue_capacity";
        EXPECT_EQ(column.programsOnly, words) << column.key;
    }
    EXPECT_EQ(answer.cell(0, "minutes"), nullptr) << "a job at an RCF has no minutes";
    EXPECT_EQ(NoteKeys(answer), (std::vector<std::string>{"job", "caveat"}));
}

// A particle's pelleting times at R av: the job, the k's caveat, the midpoints used for R av, the
// fixed-angle rows' upper bound, and each reason rotors were left out, said once.
TEST(CompareAnswer, ThePelletingJobsNotesInTheOrderPeopleReadThem)
{
    const CompareQuery query{.rcfG = 100000, .radius = RadiusKind::Av, .svedberg = 100};
    const auto comparison = Compare(Catalogue(), query);
    ASSERT_TRUE(comparison.ok());
    const Answer answer = CompareAnswer(query, *comparison);
    const std::vector<LeftOutGroup> groups = LeftOutGroups(comparison->leftOut);
    ASSERT_FALSE(groups.empty());
    std::vector<std::string> expected{"job", "caveat", "average_radius", "upper_bound"};
    expected.insert(expected.end(), groups.size(), "left_out");
    EXPECT_EQ(NoteKeys(answer), expected);
    EXPECT_EQ(answer.note("job"), CompareJobText(query, *comparison));
    EXPECT_EQ(answer.notesOf("left_out").front().line(),
              "left out: " + LeftOutGroupText(groups.front(), kLeftOutNamesShown));

    // Minutes for people with the other k's beside them where a rotor's k is unsettled.
    const auto unsettled = std::find_if(comparison->rows.begin(), comparison->rows.end(),
                                        [](const CompareRow& row) { return row.otherMinutes.has_value(); });
    ASSERT_NE(unsettled, comparison->rows.end());
    const std::size_t row = std::size_t(unsettled - comparison->rows.begin());
    EXPECT_EQ(answer.cell(row, "minutes")->text, MinutesText(*unsettled->minutes) + "; " +
                                                     MinutesText(*unsettled->otherMinutes) +
                                                     " with the catalogue's k");
    EXPECT_EQ(answer.cell(row, "minutes")->forPrograms(), ExactText(*unsettled->minutes));
    EXPECT_EQ(answer.cell(row, "other_minutes")->forPrograms(), ExactText(*unsettled->otherMinutes));
}

} // namespace
} // namespace rotaglen::planner
