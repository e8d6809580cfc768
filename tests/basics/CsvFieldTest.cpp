/*
 * Runs a table of texts through CsvField and compares each result with the exact field expected,
 * quotes included. In these cases a comma, a quote, a line feed or a carriage return puts the
 * field in quotes and doubles the quotes inside.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "basics/CsvField.h"

namespace {

struct FieldCase {
    const char* name;
    std::string text, field;
};

// gtest finds this overload through the argument's namespace and prints the row's name instead of
// the bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

const FieldCase kCases[] = {
    {"PlainAsItIs", "SW 41Ti", "SW 41Ti"},
    {"Empty", "", ""},
    {"CommaQuoted", "2,233", "\"2,233\""},
    {"QuotesDoubled", "the \"big\" one", "\"the \"\"big\"\" one\""},
    {"LineFeedQuoted", "two\nlines", "\"two\nlines\""},
    {"CarriageReturnQuoted", "a\rb", "\"a\rb\""},
    {"OnlyAQuote", "\"", "\"\"\"\""},
    // Blanks and a leading "=" are no business of the quoting: the formula guard sits above it.
    {"BlanksNotQuoted", "  - ", "  - "},
    {"FormulaLeftToTheGuard", "=1+1", "=1+1"},
};

class CsvFieldCases : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldCases, QuotesOnlyWhatMustBe)
{
    EXPECT_EQ(rotaglen::basics::CsvField(GetParam().text), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Texts, CsvFieldCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

} // namespace
