/*
 * Holds the rotor register to what it accepts, tidies and refuses. The refusals are table driven:
 * a rotor case spoils one thing about the valid rotor that Rotor() builds, a rules case is a whole
 * LifeRules value, and both expect an error that names the right input and contains a given
 * phrase. The remaining tests cover how serials compare, which date a rotor's life starts from,
 * how derating steps are ordered and whose life rules win.
 */
#include <gtest/gtest.h>

#include "rotorlog/Register.h"

namespace rotaglen::rotorlog {
namespace {

using namespace std::chrono;

Date D(int y, unsigned m, unsigned d) { return sys_days(year{y} / month{m} / day{d}); }

// The valid rotor the other cases start from. Its serial carries outer blanks for the trimming
// test, and only the made date is set, so resetting that one field leaves the rotor with no start
// date at all.
RegisteredRotor Rotor()
{
    RegisteredRotor rotor;
    rotor.serial = "  06U 1234 ";
    rotor.model = "SW 41 Ti";
    rotor.made = D(2019, 5, 2);
    return rotor;
}

// Case, blanks and character width drop out of a folded serial, while punctuation still tells two
// serials apart.
TEST(Register, SerialsAreComparedAsNamesAre)
{
    EXPECT_EQ(FoldedSerial("06U 1234"), FoldedSerial("06u1234"));
    EXPECT_EQ(FoldedSerial("\uff10\uff16U1234"), FoldedSerial("06U1234")) << "fullwidth digits";
    EXPECT_NE(FoldedSerial("06U-1234"), FoldedSerial("06U1234")) << "a hyphen is no blank";
}

TEST(Register, KeepsARotorTrimmedAndCountsItsLifeFromTheDayMadeElseBought)
{
    auto checked = CheckRegisteredRotor(Rotor());
    ASSERT_TRUE(checked) << checked.error().reason;
    EXPECT_EQ(checked->serial, "06U 1234");
    EXPECT_EQ(StartDate(*checked), D(2019, 5, 2));
    EXPECT_EQ(StartWord(*checked), "made");
    RegisteredRotor bought = Rotor();
    bought.made.reset();
    bought.bought = D(2020, 1, 7);
    EXPECT_EQ(StartDate(bought), D(2020, 1, 7));
    EXPECT_EQ(StartWord(bought), "bought");
}

// `change` is a plain function pointer, so the lambdas in the table can capture nothing. `words`
// need only occur somewhere in the reason.
struct RotorFault {
    const char* what;
    void (*change)(RegisteredRotor&);
    LogInput input;
    const char* words;
};

// Several cases sit right at a limit: 65 characters against 64 allowed, and a purchase one day
// before the rotor was made. Three blanks count as an empty serial, and a rotor without either
// date is reported at the Made box.
const RotorFault kRotorFaults[] = {
    {"empty serial", [](RegisteredRotor& r) { r.serial = "   "; }, LogInput::Serial, "the serial is empty"},
    {"serial with a tab", [](RegisteredRotor& r) { r.serial = "06U\t1"; }, LogInput::Serial, "control"},
    {"serial turning text around", [](RegisteredRotor& r) { r.serial = "06U\u202e1"; }, LogInput::Serial,
     "U+202E"},
    {"long serial", [](RegisteredRotor& r) { r.serial = std::string(65, 'A'); }, LogInput::Serial, "longer than 64"},
    {"no dates", [](RegisteredRotor& r) { r.made.reset(); }, LogInput::Made, "made or the date it was bought"},
    {"bought before made", [](RegisteredRotor& r) { r.bought = D(2019, 5, 1); }, LogInput::Bought,
     "bought (2019-05-01) before it was made (2019-05-02)"},
    {"retired without reason", [](RegisteredRotor& r) { r.retired = true; }, LogInput::Reason, "reason"},
    {"no model", [](RegisteredRotor& r) { r.model = " "; }, LogInput::Model, "model"},
};

class RegisterFaults : public testing::TestWithParam<RotorFault> {};

TEST_P(RegisterFaults, AreRefusedNamingTheirBox)
{
    RegisteredRotor rotor = Rotor();
    GetParam().change(rotor);
    const auto checked = CheckRegisteredRotor(rotor);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().input, GetParam().input);
    EXPECT_NE(checked.error().reason.find(GetParam().words), std::string::npos) << checked.error().reason;
}

INSTANTIATE_TEST_SUITE_P(Rotors, RegisterFaults, testing::ValuesIn(kRotorFaults));

// The steps go in as 1500, 500, 1000 runs and must come out ascending. Once sorted, their speeds
// fall from 38000 to 30000 rpm, all under the model's 41000, and the last step comes before
// retirement at 2000 runs.
TEST(LifeRules, DeratingStepsAreKeptInOrderOfTheirRuns)
{
    LifeRules rules;
    rules.maxRuns = 2000;
    rules.derating = {{1500, 30000}, {500, 38000}, {1000, 35000}};
    const auto checked = CheckLifeRules(rules, 41000);
    ASSERT_TRUE(checked) << checked.error().reason;
    EXPECT_EQ(checked->derating, (std::vector<DerateStep>{{500, 38000}, {1000, 35000}, {1500, 30000}}));
}

// `rules` is filled by position: runs, years, runs between inspections, a fourth member left empty
// here, then the derating steps.
struct RulesFault {
    const char* what;
    LifeRules rules;
    const char* words;
};

// The limits are strict: a step at exactly 41000 rpm, or at exactly the 1000 runs where the rotor
// retires, is already refused.
const RulesFault kRulesFaults[] = {
    {"no runs", {0, {}, {}, {}, {}}, "above 0"},
    {"negative years", {{}, -1.0, {}, {}, {}}, "above 0"},
    {"inspection every 0 runs", {{}, {}, 0, {}, {}}, "above 0"},
    {"two steps at one count", {{}, {}, {}, {}, {{500, 38000}, {500, 35000}}}, "same 500 runs"},
    {"a later step faster", {{}, {}, {}, {}, {{500, 35000}, {1000, 38000}}}, "below the 35000 rpm of the step"},
    {"a step at the model's speed", {{}, {}, {}, {}, {{500, 41000}}}, "below the 41000 rpm the model allows"},
    {"a step after retirement", {1000, {}, {}, {}, {{1000, 35000}}}, "retired, after 1000 runs"},
};

class LifeRulesFaults : public testing::TestWithParam<RulesFault> {};

TEST_P(LifeRulesFaults, AreRefused)
{
    const auto checked = CheckLifeRules(GetParam().rules, 41000);
    ASSERT_FALSE(checked) << GetParam().what;
    EXPECT_EQ(checked.error().input, LogInput::Rules);
    EXPECT_NE(checked.error().reason.find(GetParam().words), std::string::npos) << checked.error().reason;
}

INSTANTIATE_TEST_SUITE_P(Rules, LifeRulesFaults, testing::ValuesIn(kRulesFaults));

// Rules are not merged member by member: a serial with only an inspection interval of 200 has no
// run or year limit, whatever its model says.
TEST(LifeRules, ASerialsOwnRulesReplaceItsModelsWhole)
{
    const std::optional<LifeRules> model = LifeRules{1000, 10.0, {}, {}, {}};
    const std::optional<LifeRules> own = LifeRules{{}, {}, 200, {}, {}};
    EXPECT_EQ(RulesInForce(model, std::nullopt), *model);
    EXPECT_EQ(RulesInForce(model, own), *own) << "the model's 1000 runs do not carry over";
    EXPECT_TRUE(RulesInForce(std::nullopt, std::nullopt).empty());
}

} // namespace
} // namespace rotaglen::rotorlog
