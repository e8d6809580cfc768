// One set of values written for people (aligned columns) and for programs (CSV, JSON): the same
// figures in each, JSON numbers as numbers.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Report.h"
#include "tests/cli/CsvReader.h"

namespace rotaglen::cli {
namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Characters, not bytes: "µ" is two bytes and one column.
std::size_t Columns(const std::string& text)
{
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

class ReportOfRotors : public testing::Test {
protected:
    ReportOfRotors()
        : report({{"rotor", "Rotor"}, {"rpm", "RPM"}, {"tubes", "Tubes"}, {"minutes", "Minutes"}})
    {
        report.addRow(
            {Cell::Text("SW 41Ti"), Cell::Number("41000"), Cell::Text("6 x 13.2"), Cell::Number("248.5")});
        report.addRow({Cell::Text("Rotor µ"), Cell::Number("7000"), Cell::Text("   - "), Cell::None()});
        report.addRow({Cell::Text("A, \"B\""), Cell::Number("150000"), Cell::Text(""), Cell::Number("0.5")});
    }
    Report report;
};

TEST_F(ReportOfRotors, TableAlignsTextsLeftAndFiguresRight)
{
    const std::vector<std::string> lines = Lines(report.table());
    ASSERT_EQ(lines.size(), 5u); // heading, rule, three rows
    // Where each column starts and ends, from the rule under the headings.
    const std::string& rule = lines[1];
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t i = 0; i < rule.size();) {
        const std::size_t start = rule.find('-', i);
        if (start == std::string::npos)
            break;
        const std::size_t end = rule.find(' ', start);
        spans.emplace_back(start, end == std::string::npos ? rule.size() : end);
        i = spans.back().second;
    }
    ASSERT_EQ(spans.size(), 4u);
    const std::vector<std::vector<std::string>> shown{{"SW 41Ti", "41000", "6 x 13.2", "248.5"},
                                                      {"Rotor µ", "7000", "-", "-"},
                                                      {"A, \"B\"", "150000", "", "0.5"}};
    for (std::size_t row = 0; row < shown.size(); ++row) {
        // Compare by columns on screen, so the two-byte "µ" counts once.
        const std::string& line = lines[row + 2];
        std::size_t from = 0;
        for (std::size_t c = 0; c < spans.size(); ++c) {
            const std::string& text = shown[row][c];
            if (text.empty())
                continue;
            const std::size_t at = line.find(text, from);
            ASSERT_NE(at, std::string::npos) << line;
            from = at + text.size();
            const std::size_t startColumn = Columns(line.substr(0, at));
            const bool figure = c == 1 || c == 3;
            if (figure)
                EXPECT_EQ(startColumn + Columns(text), spans[c].second) << "row " << row << ": " << line;
            else
                EXPECT_EQ(startColumn, spans[c].first) << "row " << row << ": " << line;
        }
        EXPECT_NE(line.back(), ' ') << "trailing blanks: " << line;
    }
}

TEST_F(ReportOfRotors, CsvKeepsStoredTextsAndLeavesUnknownFiguresEmpty)
{
    const auto records = clitest::ReadCsv(report.csv());
    ASSERT_TRUE(records.has_value());
    const clitest::CsvRecords expected{{"rotor", "rpm", "tubes", "minutes"},
                                       {"SW 41Ti", "41000", "6 x 13.2", "248.5"},
                                       {"Rotor µ", "7000", "   - ", ""},
                                       {"A, \"B\"", "150000", "", "0.5"}};
    EXPECT_EQ(*records, expected);
}

TEST_F(ReportOfRotors, JsonHasNumbersAsNumbersTextsAsStoredAndNullForUnknown)
{
    const nlohmann::json rows = nlohmann::json::parse(JsonText(report.jsonArray()));
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]["rpm"].is_number_integer());
    EXPECT_EQ(rows[0]["rpm"], 41000);
    EXPECT_TRUE(rows[0]["minutes"].is_number_float());
    EXPECT_EQ(rows[0]["minutes"], 248.5);
    EXPECT_EQ(rows[1]["tubes"], "   - ");
    EXPECT_TRUE(rows[1]["minutes"].is_null());
    EXPECT_EQ(rows[2]["rotor"], "A, \"B\"");
    // Keys in the order of the columns, as people read them.
    std::vector<std::string> keys;
    const nlohmann::ordered_json first = report.jsonObject(0);
    for (const auto& item : first.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"rotor", "rpm", "tubes", "minutes"}));
}

TEST_F(ReportOfRotors, SheetPutsEachValueBesideItsHeading)
{
    const std::vector<std::string> lines = Lines(report.sheet(1));
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> values{"Rotor µ", "7000", "-", "-"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(Columns(lines[i].substr(0, lines[i].rfind(values[i]))), Columns("Minutes  ")) << lines[i];
        EXPECT_TRUE(lines[i].ends_with(values[i])) << lines[i];
    }
}

struct NumberCase {
    const char* text;
    bool integer;
    double value;
};

TEST(JsonNumberFromText, IsAnIntegerOnlyWithoutAPoint)
{
    const NumberCase cases[] = {{"9147", true, 9147},
                                {"120.0", false, 120},
                                {"0.00", false, 0},
                                {"-3", true, -3},
                                {"99999999999999999999", false, 1e20}}; // beyond an int64
    for (const NumberCase& c : cases) {
        const nlohmann::ordered_json number = JsonNumber(c.text);
        EXPECT_EQ(number.is_number_integer(), c.integer) << c.text;
        EXPECT_EQ(number.get<double>(), c.value) << c.text;
    }
}

TEST(JsonTextOfStoredTexts, ReplacesInvalidUtf8InsteadOfFailing)
{
    nlohmann::ordered_json value = {{"rotor", std::string("bad \xff byte")}};
    const std::string text = JsonText(value);
    EXPECT_TRUE(nlohmann::json::accept(text)) << text;
}

} // namespace
} // namespace rotaglen::cli
