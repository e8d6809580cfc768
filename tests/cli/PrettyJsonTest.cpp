// The JSON written straight from the values must be nlohmann's dump(2) of the same document to the
// byte, whatever the texts and figures: scripts compare outputs, and the rows of a comparison are
// written one way while other subcommands' JSON is written the other.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/PrettyJson.h"
#include "cli/Report.h"

namespace rotaglen::cli {
namespace {

const std::vector<std::string> kTexts{
    "SW 41Ti",
    "",
    "6 x 13.2, \"with adapters\"",
    "back\\slash",
    "tab\there, line\nfeed, escape \x1b[31m, delete \x7f",
    "Ünïcödé µl 😀",
    "broken \xC3 and \xFF\xFE UTF-8",
    "/slash/ stays",
};

const std::vector<std::string> kNumbers{
    "0", "9147", "-3", "9223372036854775807", "1e3", "248.5", "1.24", "3.0", "0.0001", "0.00001",
    "123456789012345678", "1e16", "100000000000000000000000", "-0.5", "2.5e-7",
    // Whole numbers as they stand, and whole numbers not in their shortest form.
    "10", "-0", "00", "007", "-007", "999999999999999999", "-123456789012345678", "1234567890123456789"};

TEST(PrettyJson, WritesNlohmannsBytesForEveryTextAndNumber)
{
    PrettyJson written;
    nlohmann::ordered_json built = nlohmann::ordered_json::object();
    written.beginObject();
    written.key("texts");
    written.beginArray();
    built["texts"] = nlohmann::ordered_json::array();
    for (const std::string& text : kTexts) {
        written.string(text);
        built["texts"].push_back(text);
    }
    written.endArray();
    written.key("numbers");
    written.beginObject();
    built["numbers"] = nlohmann::ordered_json::object();
    for (const std::string& number : kNumbers) {
        written.key(number);
        written.number(number);
        built["numbers"][number] = JsonNumber(number);
    }
    written.endObject();
    written.key("nothing");
    written.null();
    built["nothing"] = nullptr;
    written.key("empty array");
    written.beginArray();
    written.endArray();
    built["empty array"] = nlohmann::ordered_json::array();
    written.key("empty object");
    written.beginObject();
    written.endObject();
    built["empty object"] = nlohmann::ordered_json::object();
    written.key("nested");
    written.beginArray();
    written.beginArray();
    written.beginObject();
    written.key("k");
    written.string("v");
    written.endObject();
    written.endArray();
    written.endArray();
    built["nested"] = nlohmann::ordered_json::parse(R"([[{"k": "v"}]])");
    written.endObject();

    EXPECT_EQ(written.text(), JsonText(built));
}

// A report's two shapes, rows with figures not known among them, and a list with no rows.
TEST(PrettyJson, WritesAReportAsItsJsonObjectAndArrayDump)
{
    Report report({{"rotor", "Rotor"}, {"rpm", "RPM"}, {"capacity", "Capacity (ml)"}, {"tubes", "Tubes"}});
    report.addRow({Cell::Text("SS-34"), Cell::Number("9147"), Cell::Number("400"), Cell::Text("8 x 50")});
    report.addRow({Cell::Text("Lab \"A\""), Cell::Number("7480"), Cell::None(), Cell::Text("")});
    report.addRow({Cell::Text("Tiny"), Cell::Number("100000"), Cell::Number("0.00001"), Cell::None()});

    PrettyJson array;
    report.writeJsonArray(array);
    EXPECT_EQ(array.text(), JsonText(report.jsonArray()));
    for (std::size_t row = 0; row < report.rowCount(); ++row) {
        PrettyJson object;
        report.writeJsonObject(object, row);
        EXPECT_EQ(object.text(), JsonText(report.jsonObject(row))) << row;
    }
    const Report none(std::vector<Column>{{"rotor", "Rotor"}});
    PrettyJson empty;
    none.writeJsonArray(empty);
    EXPECT_EQ(empty.text(), JsonText(none.jsonArray()));
}

} // namespace
} // namespace rotaglen::cli
