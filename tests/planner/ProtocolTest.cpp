#include <gtest/gtest.h>

#include <string>

#include "planner/Protocol.h"
#include "planner/ProtocolAnswer.h"
#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/RunAnswers.h"
#include "planner/TubePath.h"
#include "tests/planner/PlannerFixtures.h"

namespace rotaglen::planner {
namespace {

using testing::Catalogue;
using testing::CatalogueRotor;

// A differential-centrifugation protocol for extracellular vesicles as labs write it: cells and
// debris off at low RCFs, then the vesicles pelleted at a high speed.
constexpr const char* kCsv = "rotor,rpm,rcf,radius,minutes,label\r\n"
                             "SS-34,,2000,av,20,\"cells, debris\"\r\n"
                             "SS-34,,10000,,30,large vesicles\r\n"
                             "Type 70Ti,60000,,max,120,small vesicles\r\n";

// The same three steps as the CSV text, with absent values given in both ways: a key left out, as
// rpm in the first step, and a null, as rpm in the second. The opening bracket has a line to
// itself, as the CSV header does, so the steps stand on the same lines in both.
constexpr const char* kJson = R"([
  {"rotor": "SS-34", "rcf": 2000, "radius": "av", "minutes": 20, "label": "cells, debris"},
  {"rotor": "SS-34", "rpm": null, "rcf": 10000, "minutes": 30, "label": "large vesicles"},
  {"rotor": "Type 70Ti", "rpm": 60000, "radius": "max", "minutes": 120, "label": "small vesicles"}
])";

TEST(ProtocolFile, CsvAndJsonReadAlike)
{
    const ProtocolFile csv = ReadProtocol(kCsv, Catalogue());
    const ProtocolFile json = ReadProtocol(kJson, Catalogue());
    // The message is evaluated only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(csv.problems.empty()) << csv.problems.front().reason;
    ASSERT_TRUE(json.problems.empty()) << json.problems.front().reason;
    ASSERT_EQ(csv.steps.size(), 3u);
    ASSERT_EQ(json.steps.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(csv.steps[i].rotor, json.steps[i].rotor);
        EXPECT_EQ(csv.steps[i].speed.kind, json.steps[i].speed.kind);
        EXPECT_EQ(csv.steps[i].speed.value, json.steps[i].speed.value);
        EXPECT_EQ(csv.steps[i].speed.radius, json.steps[i].speed.radius);
        EXPECT_EQ(csv.steps[i].minutes, json.steps[i].minutes);
        EXPECT_EQ(csv.steps[i].label, json.steps[i].label);
        EXPECT_EQ(csv.steps[i].line, static_cast<int>(i) + 2);
        EXPECT_EQ(json.steps[i].line, static_cast<int>(i) + 2);
    }
    // The two formats agreeing is not enough, since both could be wrong alike; here the comma
    // inside the quoted label must have survived.
    EXPECT_EQ(csv.steps[0].label, "cells, debris");
    EXPECT_EQ(csv.steps[0].speed.radius, RadiusKind::Av);
    EXPECT_EQ(csv.steps[1].speed.radius, RadiusKind::Max); // empty is R max
}

// A protocol's figures are read as every number of the program is: a sign and blanks around them
// change nothing, a grouped number is refused (see ProtocolBadLine).
TEST(ProtocolFile, FiguresWithASignOrBlanksAroundThemAreRead)
{
    // The minutes of the first row are quoted and hold a line end after the 10, which counts as a
    // blank around the number and does not end the record. In the second row a tab, a plus sign
    // and an exponent stand together: "+1.5e4" is 15000.
    const ProtocolFile file = ReadProtocol("rotor,rpm,rcf,radius,minutes,label\n"
                                           "SW 41Ti, +30000 ,,,\"10\n\",a\n"
                                           "SW 41Ti,,\t+1.5e4,,+5,b\n",
                                           Catalogue());
    ASSERT_TRUE(file.problems.empty()) << file.problems.front().reason;
    ASSERT_EQ(file.steps.size(), 2u);
    EXPECT_EQ(file.steps[0].speed.kind, Speed::Kind::Rpm);
    EXPECT_EQ(file.steps[0].speed.value, 30000);
    EXPECT_EQ(file.steps[0].minutes, 10);
    EXPECT_EQ(file.steps[1].speed.kind, Speed::Kind::Rcf);
    EXPECT_EQ(file.steps[1].speed.value, 15000);
    EXPECT_EQ(file.steps[1].minutes, 5);
}

TEST(ProtocolFile, WrittenAndReadBackTheSame)
{
    ProtocolFile file = ReadProtocol(kCsv, Catalogue());
    ASSERT_GE(file.steps.size(), 2u);
    // Labels a spreadsheet would take for formulas are written as text, and read back as typed.
    file.steps[0].label = "=HYPERLINK(\"x\")";
    // Starts with a minus sign and holds a comma and apostrophes of its own, so writing must quote
    // the field, and reading back must not strip the inner apostrophes along with any added in
    // front.
    file.steps[1].label = "-80 spin, 'cold'";
    const std::string written = ProtocolCsv(file.steps);
    // Looks at the written text itself, because the comparison after reading back would pass just
    // as well if no apostrophe had been put before the formula.
    EXPECT_NE(written.find("'=HYPERLINK"), std::string::npos) << written;
    const ProtocolFile again = ReadProtocol(written, Catalogue());
    ASSERT_TRUE(again.problems.empty());
    ASSERT_EQ(again.steps.size(), file.steps.size());
    for (std::size_t i = 0; i < file.steps.size(); ++i) {
        EXPECT_EQ(again.steps[i].rotor, file.steps[i].rotor);
        EXPECT_EQ(again.steps[i].speed.value, file.steps[i].speed.value);
        EXPECT_EQ(again.steps[i].speed.radius, file.steps[i].speed.radius);
        EXPECT_EQ(again.steps[i].label, file.steps[i].label);
    }
}

TEST(ProtocolConversion, EachStepPelletsAsItDidInTheTarget)
{
    const ProtocolFile file = ReadProtocol(kCsv, Catalogue());
    const Rotor& target = CatalogueRotor("SW 41Ti");
    // A step in rpm at the target's top speed: Type 70Ti's 60000 rpm gives more force than SW 41Ti
    // can.
    const auto converted = ConvertProtocol(file.steps, target, 1.10, *WaterAt(4), StepSpeed::TopSpeed);
    ASSERT_TRUE(converted.ok()) << converted.error().reason;
    ASSERT_EQ(converted->size(), 3u);
    // An RCF step runs at that RCF at the same radius in the target.
    const auto& first = (*converted)[0].run.to;
    EXPECT_EQ(first.rcfG, 2000);
    EXPECT_EQ(first.radius, RadiusKind::Av);
    // An rpm step at the target's top speed: 120 min at 60000 rpm in Type 70Ti is 248.5 min.
    const auto& last = (*converted)[2].run.to;
    EXPECT_EQ(last.speedRpm, 41000);
    EXPECT_NEAR(last.minutes, 248.5, 0.05);
    for (const ConvertedStep& step : *converted) {
        EXPECT_NEAR(step.run.to.minutes, step.run.from.minutes * step.run.to.k.value / step.run.from.k.value,
                    1e-9);
        ASSERT_TRUE(step.cutOffDiameterNm.has_value());
    }
    // The faster the step, the smaller what it pellets whole.
    EXPECT_GT(*(*converted)[0].cutOffDiameterNm, *(*converted)[1].cutOffDiameterNm);
    EXPECT_GT(*(*converted)[1].cutOffDiameterNm, *(*converted)[2].cutOffDiameterNm);
}

TEST(ProtocolConversion, AStepTheTargetCannotRunNamesItsLine)
{
    // 100000 x g is beyond SS-34's limit.
    const ProtocolFile file =
        ReadProtocol("rotor,rpm,rcf,radius,minutes,label\nSW 41Ti,,100000,,60,\n", Catalogue());
    // Reading accepts the step because SW 41Ti itself can reach this RCF; the target's limit comes
    // into play only in the conversion.
    ASSERT_TRUE(file.problems.empty());
    const auto converted = ConvertProtocol(file.steps, CatalogueRotor("SS-34"));
    ASSERT_FALSE(converted.ok());
    // rfind with position 0 can match only at the very start, so this requires the reason to begin
    // with the line number, not just contain it.
    EXPECT_EQ(converted.error().reason.rfind("line 2: ", 0), 0u) << converted.error().reason;
    // The target is the step's own rotor, so speed is no obstacle. A density of 0.99 is below that
    // of water at 4 C, 0.99997, so the particle never pellets, and the whole conversion is refused
    // rather than returned without cut-offs.
    EXPECT_FALSE(ConvertProtocol(file.steps, CatalogueRotor("SW 41Ti"), 0.99, *WaterAt(4)).ok());
}

// A clearing step given in rpm, then a pelleting step, from SW 41Ti to Type 45Ti.
constexpr const char* kClearing = "rotor,rpm,rcf,radius,minutes,label\n"
                                  "SW 41Ti,5000,,,10,clearing\n"
                                  "SW 41Ti,,2000,av,15,debris\n"
                                  "SW 41Ti,30000,,,60,vesicles\n";

TEST(ProtocolConversion, EachStepKeepsItsRcfAtItsRadius)
{
    const ProtocolFile file = ReadProtocol(kClearing, Catalogue());
    ASSERT_TRUE(file.problems.empty());
    const auto converted = ConvertProtocol(file.steps, CatalogueRotor("Type 45Ti"));
    ASSERT_TRUE(converted.ok()) << converted.error().reason;
    ASSERT_EQ(converted->size(), 3u);
    // 5000 rpm at SW 41Ti's R max (153.1 mm) is 1.117 x 153.1 x 5^2 = 4275 x g; Type 45Ti gives
    // it at R max (103.8 mm) at 1000 sqrt(4275 / (1.117 x 103.8)) = 6072 rpm.
    const ConvertedStep& clearing = (*converted)[0];
    EXPECT_EQ(clearing.run.to.speedRpm, 6072);
    EXPECT_EQ(clearing.run.to.rcfG, 4275);
    EXPECT_EQ(clearing.run.to.radius, RadiusKind::Max);
    // t2 = t1 k2 / k1 with k at the speeds run: 124 (41000 / 5000)^2 = 8338 in SW 41Ti,
    // 133 (45000 / 6072)^2 = 7305 in Type 45Ti: 10 min is 8.76 min, not 0.16 at top speed.
    EXPECT_NEAR(clearing.run.to.minutes, 8.76, 0.005);
    EXPECT_FALSE(clearing.underAMinute);
    // An RCF step keeps its RCF at its own radius.
    EXPECT_EQ((*converted)[1].run.to.rcfG, 2000);
    EXPECT_EQ((*converted)[1].run.to.radius, RadiusKind::Av);
    for (const ConvertedStep& step : *converted)
        EXPECT_NEAR(step.run.to.minutes, step.run.from.minutes * step.run.to.k.value / step.run.from.k.value,
                    1e-9);

    // At the target's top speed the clearing step is the 0.16 min at 234788 x g the user must be
    // told about: under a minute, marked. A step given as an RCF keeps it there too.
    const auto top = ConvertProtocol(file.steps, CatalogueRotor("Type 45Ti"), std::nullopt, {},
                                     StepSpeed::TopSpeed);
    ASSERT_TRUE(top.ok());
    EXPECT_EQ((*top)[0].run.to.speedRpm, 45000);
    EXPECT_EQ((*top)[0].run.to.rcfG, 234788);
    EXPECT_NEAR((*top)[0].run.to.minutes, 0.16, 0.005);
    EXPECT_TRUE((*top)[0].underAMinute);
    EXPECT_EQ((*top)[1].run.to.rcfG, 2000);
    EXPECT_FALSE((*top)[2].underAMinute);
}

TEST(ProtocolConversion, AStepWhoseRcfTheTargetCannotReachIsRefusedWithTheReason)
{
    // Type 70Ti at 60000 rpm: 1.117 x 91.9 x 60^2 = 369548 x g at R max, beyond SW 41Ti's 287472.
    const ProtocolFile file = ReadProtocol(kCsv, Catalogue());
    const auto converted = ConvertProtocol(file.steps, CatalogueRotor("SW 41Ti"));
    ASSERT_FALSE(converted.ok());
    EXPECT_EQ(converted.error().reason,
              "line 4: SW 41Ti cannot run this step's 369548 x g at R max: RCF too high for this rotor! "
              "(max 287472 x g)");
}

struct BadLine {
    const char* name;
    // Without a line end; the test adds one when it places the row in the file.
    const char* row;
    const char* reason; // a part of the reason given
};

class ProtocolBadLine : public ::testing::TestWithParam<BadLine> {};

// Each bad row after a good one and before another: the bad line is named by its number, and
// nothing at all is read from the file.
TEST_P(ProtocolBadLine, NamedByNumberAndNothingRead)
{
    const std::string text = std::string("rotor,rpm,rcf,radius,minutes,label\n"
                                         "SW 41Ti,30000,,,10,good\n") +
                             GetParam().row + "\nSW 41Ti,30000,,,10,good\n";
    const ProtocolFile file = ReadProtocol(text, Catalogue());
    EXPECT_TRUE(file.steps.empty());
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0].line, 3);
    EXPECT_NE(file.problems[0].reason.find(GetParam().reason), std::string::npos) << file.problems[0].reason;
}

INSTANTIATE_TEST_SUITE_P(
    Planner, ProtocolBadLine,
    ::testing::Values(BadLine{"UnknownRotor", "SW 99,30000,,,10,", "no rotor \"SW 99\"; the closest"},
                      BadLine{"NoRotor", ",30000,,,10,", "no rotor"},
                      BadLine{"BothSpeeds", "SW 41Ti,30000,10000,,10,", "both rpm and rcf"},
                      BadLine{"NoSpeed", "SW 41Ti,,,,10,", "neither rpm nor rcf"},
                      BadLine{"GroupedNumber", "SW 41Ti,\"30,000\",,,10,", "not a plain decimal"},
                      BadLine{"ZeroSpeed", "SW 41Ti,0,,,10,", "above 0"},
                      BadLine{"Radius", "SW 41Ti,30000,,middle,10,", "radius \"middle\""},
                      BadLine{"Minutes", "SW 41Ti,30000,,,ten,", "minutes \"ten\""},
                      BadLine{"NegativeMinutes", "SW 41Ti,30000,,,-5,", "minutes \"-5\""},
                      BadLine{"NoMinutes", "SW 41Ti,30000,,,,", "minutes \"\""},
                      BadLine{"TooFast", "SW 41Ti,50000,,,10,", "RPM too high for this rotor!"},
                      BadLine{"FieldCount", "SW 41Ti,30000,,10", "6 fields expected, 4 found"},
                      BadLine{"EscapeInLabel", "SW 41Ti,30000,,,10,\x1b[2J", "control character"},
                      BadLine{"NotUtf8", "SW 41Ti,30000,,,10,\xff", "not UTF-8"},
                      // Held to the rule rotor names are: a label that runs right to left, or
                      // holds a terminal's 8-bit escape, would reach CSV and JSON as it is.
                      BadLine{"RightToLeftOverrideInLabel", "SW 41Ti,30000,,,10,\u202etellep",
                              "the label holds an invisible or direction-changing character (U+202E)"},
                      BadLine{"RightToLeftIsolateInLabel", "SW 41Ti,30000,,,10,a\u2067b\u2069",
                              "direction-changing character (U+2067)"},
                      BadLine{"ZeroWidthSpaceInRotor", "SW\u200b 41Ti,30000,,,10,",
                              "the rotor's name holds an invisible"},
                      BadLine{"C1ControlInLabel", "SW 41Ti,30000,,,10,\u009b2J", "control character"},
                      BadLine{"NextLineInLabel", "SW 41Ti,30000,,,10,a\u0085b", "control character"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProtocolFile, EveryBadLineNamedWithLinesCountedThroughQuotedLineEnds)
{
    // The label of line 2 runs over two lines of the file (refused: a label is one line), so the
    // next record starts on line 4.
    const ProtocolFile file = ReadProtocol("rotor,rpm,rcf,radius,minutes,label\n"
                                           "SW 41Ti,30000,,,10,\"two\nlines\"\n"
                                           "SW 41Ti,30000,,,ten,\n"
                                           "\n"
                                           "SW 99,30000,,,10,\n",
                                           Catalogue());
    EXPECT_TRUE(file.steps.empty());
    ASSERT_EQ(file.problems.size(), 3u);
    EXPECT_EQ(file.problems[0].line, 2);
    EXPECT_EQ(file.problems[1].line, 4);
    EXPECT_EQ(file.problems[2].line, 6);
}

// As a spreadsheet exports it: a byte order mark, CR LF line ends, a label holding a comma and a
// quote, and a last line without its line end.
TEST(ProtocolFile, ReadsASpreadsheetsExport)
{
    const ProtocolFile file = ReadProtocol("\xEF\xBB\xBFrotor,rpm,rcf,radius,minutes,label\r\n"
                                           "SW 41Ti,30000,,,10,\"cells, \"\"debris\"\"\"\r\n"
                                           "\r\n"
                                           "SW 41Ti,,10000,av,5,last",
                                           Catalogue());
    ASSERT_TRUE(file.problems.empty()) << file.problems.front().reason;
    ASSERT_EQ(file.steps.size(), 2u);
    EXPECT_EQ(file.steps[0].label, "cells, \"debris\"");
    EXPECT_EQ(file.steps[1].label, "last");
    EXPECT_EQ(file.steps[1].line, 4);
    EXPECT_EQ(file.steps[1].speed.radius, RadiusKind::Av);
}

// Papers give a step as "40000 rpm (273,620 x g)". Where the two are one speed at the step's
// radius in its rotor (SW 41Ti: R max 153.1, R av 110.2), within the rounding of either, the step
// is read as given in rpm, from CSV and JSON alike; where they are not, the line names both
// figures and what each gives.
struct BothSpeeds {
    const char* name;
    double rpm;
    double rcf;
    const char* radius;
    const char* reason; // empty where the step is read; else a part of the line's reason
};

const BothSpeeds kBothSpeeds[] = {
    // 40000 rpm gives 273620.32 x g at R max.
    {"RcfIsTheRpmsRounded", 40000, 273620, "", ""},
    // 273625 x g gives 273620 x g's speed, 40000.34 rpm: the paper rounded the speed.
    {"RpmIsTheRcfsRounded", 40000, 273625, "max", ""},
    // 999 rpm gives 170.67 x g, shown 171; 171 x g needs 999.96 rpm, 1000: one way is enough.
    {"OnlyTheRcfRoundsToTheOther", 999, 171, "", ""},
    {"AtRAv", 40000, 196949, "av", ""},
    {"Disagree", 40000, 100000, "",
     "both rpm and rcf given, and they disagree at R max of SW 41Ti: rpm 40000 gives 273620 x g, "
     "rcf 100000 x g needs 24182 rpm"},
    // The R max figure is not the R av one.
    {"AgreeAtAnotherRadiusOnly", 40000, 273620, "av",
     "rpm 40000 gives 196949 x g, rcf 273620 x g needs 47147 rpm"},
    // Agreeing figures beyond the rotor's limit are still a step it cannot run.
    {"AgreeButTooFast", 45000, 346301, "", "RPM too high for this rotor!"},
};

class ProtocolBothSpeeds : public ::testing::TestWithParam<BothSpeeds> {};

TEST_P(ProtocolBothSpeeds, ReadAsRpmWhereTheyAgreeElseBothNamed)
{
    const BothSpeeds& c = GetParam();
    const auto figure = [](double value) { return std::to_string(static_cast<long long>(value)); };
    const std::string csv = std::string("rotor,rpm,rcf,radius,minutes,label\n") + "SW 41Ti," + figure(c.rpm) +
                            "," + figure(c.rcf) + "," + c.radius + ",10,both\n";
    const std::string json = std::string("[{\"rotor\": \"SW 41Ti\", \"rpm\": ") + figure(c.rpm) +
                             ", \"rcf\": " + figure(c.rcf) + ", \"radius\": \"" +
                             (*c.radius ? c.radius : "max") + "\", \"minutes\": 10, \"label\": \"both\"}]";
    for (const std::string& text : {csv, json}) {
        const ProtocolFile file = ReadProtocol(text, Catalogue());
        if (*c.reason == 0) {
            ASSERT_TRUE(file.problems.empty()) << file.problems.front().reason;
            ASSERT_EQ(file.steps.size(), 1u);
            EXPECT_EQ(file.steps[0].speed.kind, Speed::Kind::Rpm);
            EXPECT_EQ(file.steps[0].speed.value, c.rpm);
        } else {
            EXPECT_TRUE(file.steps.empty());
            ASSERT_EQ(file.problems.size(), 1u);
            EXPECT_NE(file.problems[0].reason.find(c.reason), std::string::npos) << file.problems[0].reason;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Planner, ProtocolBothSpeeds, ::testing::ValuesIn(kBothSpeeds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProtocolFile, WholeFileProblems)
{
    const struct {
        const char* text;
        int line;
        const char* reason;
    } cases[] = {
        {"", 1, "empty"},
        {"rotor,speed,minutes\nSW 41Ti,30000,10\n", 1, "header must be rotor,rpm,rcf,radius,minutes,label"},
        {"rotor,rpm,rcf,radius,minutes,label\n", 1, "no steps"},
        {"rotor,rpm,rcf,radius,minutes,label\nSW 41Ti,\"30000,,,10,\n", 2, "never closed"},
        {"[\n  {\"rotor\": \"SW 41Ti\", \"rpm\": 30000,\n   \"minutes\": }\n]", 3, "not JSON"},
        {"{\"rotor\": \"SW 41Ti\"}", 1, "array of steps"},
        {"[\n {\"rotor\": \"SW 41Ti\", \"rpm\": 30000, \"minutes\": 10},\n {\"rotor\": \"SW 41Ti\", "
         "\"speed\": 1}\n]",
         3, "unknown key \"speed\""},
        {"[\n {\"rotor\": \"SW 41Ti\", \"rpm\": \"30000\", \"minutes\": 10}\n]", 2, "rpm must be a number"},
        // A key given twice would otherwise take its last value without a word.
        {"[\n {\"rotor\": \"SW 41Ti\", \"rpm\": 30000, \"minutes\": 10},\n {\"rotor\": \"SW 41Ti\", "
         "\"rpm\": 30000,\n  \"minutes\": 10, \"rpm\": 41000}\n]",
         3, "step 2 gives the key \"rpm\" twice"},
        {"[{\"rotor\": \"SW 41Ti\", \"rpm\": 30000, \"minutes\": 10, \"label\": \"a\", \"label\": \"a\"}]", 1,
         "step 1 gives the key \"label\" twice"},
        // Line ends of a CR alone would make the whole file one line with a wrong header.
        {"rotor,rpm,rcf,radius,minutes,label\rSW 41Ti,30000,,,10,\r", 1, "neither LF nor CR LF"},
        // Quotes as CSV writes them or not at all: a stray one says the file is not what it seems.
        {"rotor,rpm,rcf,radius,minutes,label\nSW 41Ti,30000,,,10,the \"big\" one\n", 2, "quote inside a field"},
        {"rotor,rpm,rcf,radius,minutes,label\nSW 41Ti,30000,,,10,\"big\" one\n", 2, "after the closing quote"},
        // As a spreadsheet set to a language that writes decimal commas exports.
        {"rotor;rpm;rcf;radius;minutes;label\nSW 41Ti;30000;;;10;\n", 1, "the separator is \",\""},
        // Saved as Latin-1: named by its byte, the byte order mark counted as the file holds it.
        {"\xEF\xBB\xBFrotor,rpm,rcf,radius,minutes,label\r\nSW 41Ti,30000,,,10,caf\xE9\r\n", 2,
         "not UTF-8 text: its 62nd byte (0xE9)"},
    };
    for (const auto& c : cases) {
        const ProtocolFile file = ReadProtocol(c.text, Catalogue());
        EXPECT_TRUE(file.steps.empty()) << c.text;
        ASSERT_EQ(file.problems.size(), 1u) << c.text;
        EXPECT_EQ(file.problems[0].line, c.line) << c.text;
        EXPECT_NE(file.problems[0].reason.find(c.reason), std::string::npos) << file.problems[0].reason;
    }
}

// The steps in two rotors as one answer: a row a step in each, in order, with the cells people
// read and the exact figures programs read, and the notes said once for all of them.
TEST(ProtocolAnswer, EveryStepInEachTargetWithItsNotes)
{
    const ProtocolFile file = ReadProtocol("rotor,rpm,rcf,radius,minutes,label\r\n"
                                           "SW 41Ti,40000,,,0.5,short\r\n"
                                           "Type 70Ti,60000,,max,120,small vesicles\r\n",
                                           Catalogue());
    ASSERT_TRUE(file.problems.empty());
    const Rotor& fixed = CatalogueRotor("Type 70Ti");
    const Rotor& bucket = CatalogueRotor("SW 28");
    const Result<Answer> answer =
        ProtocolAnswer(file.steps, {&fixed, &bucket}, 1.1, *WaterAt(4), StepSpeed::TopSpeed);
    ASSERT_TRUE(answer) << answer.error().reason;
    ASSERT_EQ(answer->rows.size(), 4u);
    const auto converted = ConvertProtocol(file.steps, fixed, 1.1, *WaterAt(4), StepSpeed::TopSpeed);
    ASSERT_TRUE(converted);
    const ConvertedStep& shortStep = converted->front();
    ASSERT_TRUE(shortStep.underAMinute);
    // People read a step under a minute with its mark, programs the minutes exact and a flag.
    EXPECT_EQ(answer->cell(0, "minutes")->text, MinutesText(shortStep.run.to.minutes) + " *");
    EXPECT_EQ(answer->cell(0, "minutes")->forPrograms(), ExactText(shortStep.run.to.minutes));
    EXPECT_EQ(answer->cell(0, "under_a_minute")->kind, AnswerCell::Kind::Flag);
    EXPECT_EQ(answer->cell(0, "under_a_minute")->text, "true");
    EXPECT_EQ(answer->cell(1, "under_a_minute")->text, "false");
    EXPECT_EQ(answer->cell(0, "to_rotor")->text, "Type 70Ti");
    EXPECT_EQ(answer->cell(2, "to_rotor")->text, "SW 28");
    EXPECT_EQ(answer->cell(3, "label")->text, "small vesicles");
    EXPECT_EQ(answer->cell(3, "step")->text, "3");
    EXPECT_EQ(answer->cell(1, "k_factor")->text, KFactorText((*converted)[1].run.to.k.value));
    EXPECT_NE(answer->cell(1, "cut_off_nm"), nullptr);

    std::vector<std::string> keys;
    for (const AnswerNote& note : answer->notes)
        keys.push_back(note.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"under_a_minute", "caveat", "upper_bound", "cut_off", "assumptions"}));
    EXPECT_EQ(answer->note("caveat"),
              KFactorCaveat({&CatalogueRotor("SW 41Ti"), &fixed, &fixed, &CatalogueRotor("SW 41Ti"), &fixed, &bucket}));
    EXPECT_EQ(answer->note("upper_bound"), UpperBoundNote({&fixed, &bucket}));
    EXPECT_EQ(answer->notesOf("cut_off").front().line(),
              "Cut-off: the smallest particle of 1.1 g/ml in water at 4 C that the step pellets whole.");
    // What the figures assume of the particles is the one text the particle's answer gives.
    EXPECT_EQ(answer->note("assumptions"), kParticleAssumptions);

    // Without a particle or a short step, neither their columns nor their notes.
    const ProtocolFile one = ReadProtocol("rotor,rpm,rcf,radius,minutes,label\nSW 41Ti,25000,,,60,x\n", Catalogue());
    ASSERT_TRUE(one.problems.empty());
    const Result<Answer> plain = ProtocolAnswer(one.steps, {&bucket});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->cell(0, "cut_off_nm"), nullptr);
    EXPECT_EQ(plain->cell(0, "other_minutes"), nullptr);
    EXPECT_EQ(plain->note("under_a_minute"), "");
    EXPECT_EQ(plain->note("assumptions"), "");
    EXPECT_EQ(plain->note("upper_bound"), "");
}

} // namespace
} // namespace rotaglen::planner
