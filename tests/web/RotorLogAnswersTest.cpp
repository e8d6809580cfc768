// The page's register and run log, as the module reads it back from the browser and from a file:
// what was kept is read again whole (a rule set after a run never takes the run away), numbers
// stay one entry's, an imported file joins after the book's own entries or not at all, and every
// figure reads back as the number that was checked.

#include <algorithm>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "web/module/PageAnswers.h"

namespace rotaglen::web {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// 2026-06-01T12:00:00Z, the page's clock in every case.
constexpr long long kNow = 1780315200;

class RotorLogAnswersTest : public ::testing::Test {
protected:
    ordered_json ask(std::string_view question, const Fields& fields, json extra = json::object())
    {
        extra["now"] = kNow;
        extra["offset"] = 0;
        return Answer(state_, question, fields, extra);
    }
    // The entry a form adds, as the browser would keep it; it fails the test when refused.
    json add(std::string_view question, const Fields& fields)
    {
        const ordered_json answer = ask(question, fields);
        EXPECT_TRUE(answer.contains("entry")) << question << ": " << answer.dump();
        const json entry = answer.value("entry", json::object());
        kept_.push_back(entry);
        return entry;
    }
    ordered_json set(const json& entries) { return ask("log.set", {}, {{"entries", entries}}); }
    ordered_json status(const std::string& serial) { return ask("log.list", {{"serial", serial}})["rows"][0]; }

    PageState state_;
    json kept_ = json::array();
};

Fields RunFields(std::string rpm, std::string at = "2026-05-01T09:00Z")
{
    return {{"serial", "SN-1"}, {"at", std::move(at)}, {"user", "ana"}, {"rpm", std::move(rpm)},
            {"minutes", "30"},  {"density", ""},      {"temperature", ""}, {"note", ""}};
}

TEST_F(RotorLogAnswersTest, AStoredRunIsReadBackThoughItsRotorsLimitsWouldRefuseItNow)
{
    const auto ownRotor = [&](const char* maxSpeed) {
        ask("own.set", {}, {{"rotors", {{{"rotor", "Lab A"}, {"max_speed", maxSpeed}, {"r_max", "100"}}}}});
    };
    ownRotor("20000");
    add("log.serial", {{"serial", "SN-1"}, {"rotor", "Lab A"}, {"made", "2020-01-15"}, {"bought", ""}, {"name", ""}});
    add("log.run", RunFields("20000"));
    add("log.run", RunFields("20000", "2026-05-02T09:00Z"));
    // The lab's manual, entered later: after 1 run no faster than 12000 rpm, 3 runs in all; and the
    // rotor's own maximum put lower since.
    add("log.rules", {{"rotor", "Lab A"}, {"serial", ""}, {"max_runs", "3"}, {"max_years", ""},
                      {"inspect_every_runs", ""}, {"inspect_every_years", ""}, {"derate_after", "1"},
                      {"derated_speed", "12000"}});
    ownRotor("15000");

    const ordered_json read = set(kept_);
    EXPECT_EQ(read["leftOut"], json::array()) << read.dump();
    EXPECT_EQ(status("SN-1")["runs"], "2");
    EXPECT_EQ(status("SN-1")["max_speed_in_force"], "12000");
    // Typed in now, a run is held to them; the third run the rules allow is the last.
    const ordered_json refused = ask("log.run", RunFields("13000", "2026-05-03T09:00Z"));
    ASSERT_TRUE(refused.contains("problems")) << refused.dump();
    EXPECT_EQ(refused["problems"][0]["field"], "rpm");
    add("log.run", RunFields("12000", "2026-05-03T09:00Z"));
    const ordered_json retired = ask("log.run", RunFields("12000", "2026-05-04T09:00Z"));
    ASSERT_TRUE(retired.contains("problems")) << retired.dump();
    EXPECT_EQ(retired["problems"][0]["field"], "serial");
    EXPECT_EQ(status("SN-1")["status"], "retired");
}

// Entries the browser holds that the book cannot take, each left out by its place with what
// follows it read as it stands without it.
struct StoredCase {
    const char* what;
    json entry;
    const char* said;
};

class StoredEntryTest : public RotorLogAnswersTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredEntryTest, IsLeftOutByItsPlaceAndTheRestIsRead)
{
    add("log.serial", {{"serial", "SN-1"}, {"rotor", "SW 41Ti"}, {"made", "2020-01-15"}, {"bought", ""}, {"name", ""}});
    add("log.run", RunFields("20000"));
    json entries = kept_;
    entries.push_back(GetParam().entry);
    entries.push_back(kept_[1]); // the run again, under its own number: a number is one entry's
    const ordered_json read = set(entries);
    EXPECT_EQ(read["leftOut"], json::array({2, 3})) << read.dump();
    ASSERT_EQ(read["refused"].size(), 2u);
    EXPECT_NE(read["refused"][0].get<std::string>().find(GetParam().said), std::string::npos) << read["refused"][0];
    EXPECT_NE(read["refused"][1].get<std::string>().find("an entry numbered 1 already"), std::string::npos)
        << read["refused"][1];
    EXPECT_EQ(status("SN-1")["runs"], "1");
}

const StoredCase kStoredCases[] = {
    {"a number where a text belongs", {{"kind", "run"}, {"id", 7}}, "not a record of texts"},
    {"a correction of no run",
     {{"kind", "correction"}, {"id", "9"}, {"run", "5"}, {"at", "2026-05-02T00:00:00Z"}, {"user", "ben"},
      {"reason", "x"}, {"void", "yes"}},
     "there is no run 5"},
    {"a serial registered twice, folded",
     {{"kind", "serial"}, {"serial", "sn-1"}, {"rotor", "SW 41Ti"}, {"made", "2021-01-01"}}, "registered already"},
    {"a kind the log has not", {{"kind", "deletion"}, {"serial", "SN-1"}}, "not \"deletion\""},
};

INSTANTIATE_TEST_SUITE_P(
    Entries, StoredEntryTest, ::testing::ValuesIn(kStoredCases),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.what))
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name;
    });

TEST_F(RotorLogAnswersTest, AnImportedLogIsNumberedAfterTheBooksOwnOrNotAddedAtAll)
{
    add("log.serial", {{"serial", "SN-1"}, {"rotor", "SW 41Ti"}, {"made", "2020-01-15"}, {"bought", ""}, {"name", ""}});
    add("log.run", RunFields("20000"));
    const std::string csv = "kind,id,serial,rotor,made,run,at,user,rpm,minutes,void,reason\r\n"
                            "serial,,SN-2,SW 41Ti,2021-02-01,,,,,,,\r\n"
                            "run,1,SN-2,,,,2026-05-01T10:00:00Z,cy,15000.000000000002,20,,\r\n"
                            "correction,2,,,,1,2026-05-01T11:00:00Z,cy,,,yes,logged twice\r\n"
                            "run,3,SN-2,,,,2026-05-02T10:00:00Z,cy,15000,20,,\r\n";
    const ordered_json imported = ask("log.import", {{"csv", csv}});
    ASSERT_TRUE(imported.contains("entries")) << imported.dump();
    EXPECT_EQ(imported["entries"][1]["id"], "2");
    EXPECT_EQ(imported["entries"][2]["id"], "3");
    EXPECT_EQ(imported["entries"][2]["run"], "2");
    // Every figure as the number that was read: the speed's last digit is kept.
    EXPECT_EQ(imported["entries"][1]["rpm"], "15000.000000000002");
    EXPECT_EQ(status("SN-2")["runs"], "1");
    // The latest runs only where the page lists so many, with how many there are; the CSV has all.
    const ordered_json latest = ask("log.runs", {{"serial", ""}, {"shown", "1"}});
    ASSERT_EQ(latest["rows"].size(), 1u) << latest.dump();
    EXPECT_EQ(latest["rows"][0]["run"], "4");
    EXPECT_EQ(latest["count"], 3);
    const std::string every = ask("log.runs", {{"serial", ""}, {"shown", "1"}, {"format", "csv"}})["csv"];
    EXPECT_EQ(std::count(every.begin(), every.end(), '\n'), 4);

    // Exported, the whole log reads back into an empty page as the same entries.
    const std::string exported = ask("log.export", {})["csv"];
    PageState other;
    const ordered_json again = Answer(other, "log.import", {{"csv", exported}}, {{"now", kNow}, {"offset", 0}});
    ASSERT_TRUE(again.contains("entries")) << again.dump();
    EXPECT_EQ(Answer(other, "log.export", {}, json::object())["csv"], exported);

    // A file whose correction names no run of its own is refused, and nothing of it is added.
    const ordered_json refused = ask("log.import", {{"csv", "kind,id,serial,rotor,made,run,user,reason,void\r\n"
                                                            "serial,,SN-3,SW 41Ti,2021-02-01,,,,\r\n"
                                                            "correction,1,,,,1,cy,oops,yes\r\n"}});
    ASSERT_TRUE(refused.contains("problems")) << refused.dump();
    EXPECT_NE(refused["problems"][0]["reason"].get<std::string>().find("row 3"), std::string::npos);
    EXPECT_TRUE(ask("log.list", {{"serial", "SN-3"}}).contains("problems"));
}

TEST_F(RotorLogAnswersTest, AFormsQuestionRefusesANameItsFormLacks)
{
    Fields fields = RunFields("20000");
    fields["speed"] = "20000";
    const ordered_json answer = ask("log.run", fields);
    ASSERT_TRUE(answer.contains("problems"));
    EXPECT_EQ(answer["problems"][0]["field"], "speed");
    EXPECT_TRUE(ask("log.list", {})["rows"].empty());
}

} // namespace
} // namespace rotaglen::web
