// The log's CSV file: what is written reads back as the same entries, texts a spreadsheet would
// run as formulas included, and a file that is no log file is refused naming its row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registeranswers/LogCsv.h"

namespace rotaglen::registeranswers {
namespace {

TEST(LogCsvTest, EntriesWrittenReadBackAsTheyWere)
{
    const std::vector<EntryTexts> entries = {
        {{"kind", "serial"}, {"serial", "06U 1234"}, {"rotor", "SW 41Ti"}, {"made", "2020-01-01"},
         {"name", "cold room 2, left"}},
        {{"kind", "run"}, {"id", "1"}, {"serial", "06U 1234"}, {"at", "2026-02-01T09:30:00Z"}, {"user", "ann"},
         {"rpm", "30000"}, {"minutes", "20"}, {"note", "=SUM(A1) \"quoted\"\nsecond line"}},
    };
    const std::string csv = LogCsv(entries);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), LogCsvHeader());
    const auto read = ReadLogCsv(csv);
    ASSERT_TRUE(read) << read.error().reason;
    ASSERT_EQ(read->size(), 2u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ((*read)[i].row, i + 2);
        for (const auto& [key, text] : (*read)[i].entry) {
            const auto written = entries[i].find(key);
            EXPECT_EQ(text, written == entries[i].end() ? "" : written->second) << key;
        }
    }
}

struct FaultCase {
    const char* name;
    const char* csv;
    std::size_t row;
    const char* says;
};

class LogCsvFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LogCsvFaultTest, NamesTheRowAndWhy)
{
    const auto read = ReadLogCsv(GetParam().csv);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().row, GetParam().row);
    EXPECT_NE(read.error().reason.find(GetParam().says), std::string::npos) << read.error().reason;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LogCsvFaultTest,
    ::testing::Values(FaultCase{"empty", "", 1, "the file is empty"},
                      FaultCase{"unknown_column", "kind,colour\r\n", 1, "unknown column \"colour\""},
                      FaultCase{"twice", "kind,serial,Serial\r\n", 1, "the column serial is given twice"},
                      FaultCase{"no_kind", "serial\r\nA1\r\n", 1, "no column kind"},
                      FaultCase{"short_row", "kind,serial\r\nserial,A1\r\nserial\r\n", 3, "it has 1 fields"},
                      FaultCase{"unclosed_quote", "kind,serial\r\nserial,\"A1\r\n", 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rotaglen::registeranswers
