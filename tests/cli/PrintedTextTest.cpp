// Texts written where something else could act on them: a CSV cell a spreadsheet would run, a
// terminal's control characters, a run sheet's file name.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/RotorCatalogue.h"
#include "cli/MessageText.h"
#include "cli/Report.h"
#include "planner/PlannerText.h"
#include "planner/RunSheetFileName.h"
#include "planner/SpreadsheetCell.h"

namespace rotaglen {
namespace {

TEST(CsvLine, ACellASpreadsheetWouldRunReadsAsTextAndNumbersStayNumbers)
{
    const struct {
        const char* cell;
        const char* written;
    } cases[] = {
        {"=1+1", "'=1+1"},  {"+SUM(A1)", "'+SUM(A1)"},
        {"-A1", "'-A1"},    {"@A1", "'@A1"},
        {"\t=1", "'\t=1"},  {"-", "'-"},
        {"'=1", "''=1"},    {"''=1", "'''=1"},
        {"-12.5", "-12.5"}, {"+3", "+3"},
        {"1e5", "1e5"},     {"-1.5E-3", "-1.5E-3"},
        {"'abc", "'abc"},   {"a=1", "a=1"},
        {"", ""},           {"   - ", "   - "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(planner::CsvLine({c.cell}), std::string(c.written) + "\r\n") << c.cell;
        EXPECT_EQ(planner::FormulaRestored(planner::FormulaSafe(c.cell)), c.cell) << c.cell;
    }
}

TEST(Printable, ShowsWhatATerminalWouldActOnAndKeepsTheRest)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"\x1b[2J\x1b]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\tdel\x7f", "tab\\x09del\\x7F"},
        {"csi \xc2\x9b"
         "2J",
         "csi \\u009B2J"},
        {"raw \x9b"
         "2J",
         "raw \\x9B2J"},
        {"cut \xe2\x80", "cut \\xE2\\x80"},
        {"rlo \xe2\x80\xae"
         "x",
         "rlo \\u202Ex"},
        {"caf\xc3\xa9 \xc2\xb5-1 \xef\xbc\xb3", "caf\xc3\xa9 \xc2\xb5-1 \xef\xbc\xb3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::Printable(c.text), c.shown) << c.shown;
}

TEST(Report, ATextCellIsEscapedInTablesAndSheetsButNotInCsvOrJson)
{
    cli::Report report({{"rotor", "Rotor"}, {"rpm", "RPM"}});
    report.addRow({cli::Cell::Text("Lab\x1b[2J\nforged"), cli::Cell::Number("1000")});
    EXPECT_EQ(report.table().find('\x1b'), std::string::npos) << report.table();
    EXPECT_NE(report.table().find("Lab\\x1B[2J\\x0Aforged"), std::string::npos) << report.table();
    EXPECT_EQ(report.sheet().find('\x1b'), std::string::npos);
    EXPECT_NE(report.csv().find("\"Lab\x1b[2J\nforged\""), std::string::npos)
        << "CSV is for programs: quoted";
}

TEST(RunSheetFileName, KeepsTheWholeNameAndIsASafeFileNameForEveryCatalogueRotor)
{
    EXPECT_EQ(planner::RunSheetFileName("A-100/18"), "A-100-18-run-sheet.pdf");
    EXPECT_EQ(planner::RunSheetFileName("SW 41Ti"), "SW-41Ti-run-sheet.pdf");
    EXPECT_EQ(planner::RunSheetFileName("../.hidden"), "hidden-run-sheet.pdf");
    EXPECT_EQ(planner::RunSheetFileName("a:b*c?\"d\"<e>|f\\g\x01h"), "a-b-c-d-e-f-g-h-run-sheet.pdf");
    EXPECT_EQ(planner::RunSheetFileName("///"), "rotor-run-sheet.pdf");
    std::string accented;
    for (int i = 0; i < 200; ++i)
        accented += "\xc3\xa9";
    const std::string longest = planner::RunSheetFileName(accented);
    EXPECT_LE(longest.size(), 255u);
    EXPECT_TRUE(longest.ends_with("\xc3\xa9-run-sheet.pdf")) << "cut at a character";

    std::set<std::string> names;
    for (const auto group : {kBeckmanRotors, kSorvallRotors}) {
        for (const auto& entry : group) {
            const std::string name = planner::RunSheetFileName(entry.name);
            EXPECT_EQ(name.find('/'), std::string::npos) << entry.name;
            EXPECT_TRUE(names.insert(name).second) << "two rotors suggest " << name;
        }
    }
}

} // namespace
} // namespace rotaglen
