// A row of a rotor table, whichever database holds it, checked as an added rotor is: used, or left
// out naming the first thing wrong with it, in the words both stores use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rotorstore/RotorRows.h"
#include "rotorstore/RotorText.h"
#include "rotorstore/RowCheck.h"

namespace rotaglen::rotorstore {
namespace {

// A row of RotorColumns() with its name, speed and R max as given and every other value NULL.
std::vector<RowValue> Row(RowValue name, RowValue speed, RowValue rMax, RowValue kind = RowValue::Null())
{
    std::vector<RowValue> values(RotorColumns().size());
    for (std::size_t at = 0; at < values.size(); ++at) {
        switch (RotorColumns()[at].field) {
        case Field::Name:
            values[at] = name;
            break;
        case Field::MaxSpeed:
            values[at] = speed;
            break;
        case Field::RMax:
            values[at] = rMax;
            break;
        case Field::Kind:
            values[at] = kind;
            break;
        default:
            break;
        }
    }
    return values;
}

struct RowCase {
    const char* name;
    std::vector<RowValue> values;
    const char* leftOut; // the reason after "rotor 7 ... is left out: "; "" where the row is used
};

const RowCase kRowCases[] = {
    {"Used", Row(RowValue::Text("Lab A"), RowValue::Number(12000), RowValue::Number(80)), ""},
    {"AKindOfItsWord",
     Row(RowValue::Text("Lab A"), RowValue::Number(12000), RowValue::Number(80), RowValue::Text("vertical")), ""},
    {"NoName", Row(RowValue::Null(), RowValue::Number(12000), RowValue::Number(80)),
     "rotor 7 in the store is left out: a figure or text is missing or is not one"},
    {"ASpeedAsText", Row(RowValue::Text("Lab A"), RowValue::Text("12000"), RowValue::Number(80)),
     "rotor 7 \"Lab A\" in the store is left out: a figure or text is missing or is not one"},
    {"AFigureThatIsNoNumber", Row(RowValue::Text("Lab A"), RowValue::Other(), RowValue::Number(80)),
     "rotor 7 \"Lab A\" in the store is left out: a figure or text is missing or is not one"},
    {"ANameAsANumber", Row(RowValue::Number(5), RowValue::Number(12000), RowValue::Number(80)),
     "rotor 7 in the store is left out: a figure or text is missing or is not one"},
    {"NoKindOfThatWord",
     Row(RowValue::Text("Lab A"), RowValue::Number(12000), RowValue::Number(80), RowValue::Text("sideways")),
     "rotor 7 \"Lab A\" in the store is left out: its kind is not a kind of rotor"},
    {"ARotorCheckRotorRefuses", Row(RowValue::Text("Lab A"), RowValue::Number(-5), RowValue::Number(80)),
     "rotor 7 \"Lab A\" in the store is left out: max speed must be a number above 0, not -5 rpm"},
};

class RowCheck : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowCheck, UsesARowOrNamesWhyItIsLeftOut)
{
    const CheckedRow row = CheckRotorRow(7, GetParam().values);
    if (*GetParam().leftOut == '\0') {
        ASSERT_TRUE(row.rotor) << row.leftOut->reason;
        EXPECT_EQ(row.rotor->name, "Lab A");
        EXPECT_FALSE(row.leftOut);
    } else {
        ASSERT_TRUE(row.leftOut);
        EXPECT_FALSE(row.rotor);
        EXPECT_EQ(row.leftOut->id, 7);
        EXPECT_EQ(row.leftOut->reason, GetParam().leftOut);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RowCheck, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// Over a whole read: a second row of a name is left out, naming the first; a row whose folded name
// is not its name's claims no name, so that a later row that does hold it is used.
TEST(RotorRowsReadTest, LeavesOutASecondRowOfANameAndAFoldedNameNotItsNames)
{
    const auto row = [](const char* name) {
        return Row(RowValue::Text(name), RowValue::Number(12000), RowValue::Number(80));
    };
    const RowValue foldedA = RowValue::Text(FoldedRotorName("Lab A"));
    const RowValue wrong = RowValue::Text("somethingelse");
    RotorRowsRead read;
    read.add(1, row("Lab A"), &wrong);
    read.add(2, row("LAB A"), &foldedA);
    read.add(3, row("lab  a"), &foldedA);
    read.add(4, row("Lab B"), nullptr); // a table that keeps no folded names
    ASSERT_EQ(read.read().rotors.size(), 2u);
    EXPECT_EQ(read.read().rotors[0].name, "LAB A");
    EXPECT_EQ(read.read().rotors[1].name, "Lab B");
    ASSERT_EQ(read.read().leftOut.size(), 2u);
    EXPECT_EQ(read.read().leftOut[0].reason,
              "rotor 1 \"Lab A\" in the store is left out: its folded name does not match its name");
    EXPECT_EQ(read.read().leftOut[1].reason,
              "rotor 3 \"lab  a\" in the store is left out: its name is rotor 2's, compared ignoring case, "
              "blanks and look-alike characters");
}

} // namespace
} // namespace rotaglen::rotorstore
