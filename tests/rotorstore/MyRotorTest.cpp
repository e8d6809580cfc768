// What a lab's rotor may be: the figures read from texts as the window, the command-line tool and a
// CSV file give them, and the planner's view of a rotor that is kept.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "planner/Conversions.h"
#include "planner/Result.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"
#include "rotorstore/MyRotor.h"
#include "rotorstore/RotorText.h"

namespace rotaglen::rotorstore {
namespace {

// Fills in only the figures a rotor can't do without, and leaves the others unset. A case built on
// it therefore passes or fails on what it adds. With 10000 rpm and 158 mm the max RCF that follows
// is 1.117 x 158 x 10^2 = 17648.6, shown as 17649, a figure the derived-limit tests below come
// back to.
MyRotorTexts Minimal(std::string name = "Lab JA-10")
{
    MyRotorTexts texts;
    texts.name = std::move(name);
    texts.maxSpeed = "10000";
    texts.rMax = "158";
    return texts;
}

// Applies one change to a fresh copy of the minimal rotor, which is kept as it stands, so a
// refusal can be put down to the change alone. Passing a callable lets a case set several texts at
// once, as the cases about the order of the radii need.
template <class Change> MyRotorTexts With(Change change)
{
    MyRotorTexts texts = Minimal();
    change(texts);
    return texts;
}

// One row of the table below: the texts to read and what must come of them. The name doubles as
// the gtest case name, so it must be unique and made of letters, digits and underscores only.
struct TextCase {
    const char* name;
    MyRotorTexts texts;
    std::optional<Field> refused; // nothing: kept
    // Read only for rows with a refused field; it has to appear somewhere in the reason, not to be
    // the whole of it.
    const char* reasonPart = "";
};

// Listed by ctest and gtest by its name rather than as the bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// R max 100 mm at 30000 rpm gives 1.117 x 100 x 30^2 = 100530 x g exactly; 1 % above is 101535.3.
MyRotorTexts At30000On100(std::string maxRcf)
{
    // Speed and radius stay fixed so that the tolerance alone decides: 101535 lies under 101535.3
    // and is kept, 101536 lies over it and is refused.
    MyRotorTexts texts = Minimal();
    texts.maxSpeed = "30000";
    texts.rMax = "100";
    texts.maxRcf = std::move(maxRcf);
    return texts;
}

// Rows with std::nullopt must be kept, the others refused on the named field. Limits are tested
// from both sides where it matters, such as 64 and 65 characters, so when a rule moves, both
// neighbours have to move with it.
const TextCase kTextCases[] = {
    {"Minimal", Minimal(), std::nullopt},
    {"AllFigures", With([](auto& t) {
         // The figures agree with each other, as they must to be kept: 17000 is below the 17648.6
         // x g that speed and radius give, and the radii rise from 50 through 100 to the 158 mm of
         // R max.
         t.maxRcf = "17000";
         t.rMin = "50";
         t.rAv = "100";
         t.tubes = "6 x 500";
         t.capacity = "3000";
         t.kFactor = "2000.5";
     }),
     std::nullopt},
    {"ExponentAndBlanksAroundFigures", With([](auto& t) { t.maxSpeed = " 1.2e4 "; }), std::nullopt},
    {"NonAsciiName", Minimal("Rotor \xC2\xB5-1 (Ana\xC3\xAFs)"), std::nullopt},
    {"MaxRcfLowerThanTheFiguresGiveIsKept", At30000On100("50000"), std::nullopt},
    {"MaxRcfJustUnderOnePercentAboveIsKept", At30000On100("101535"), std::nullopt},
    {"MaxRcfMoreThanOnePercentAboveIsRefused", At30000On100("101536"), Field::MaxRcf,
     "max RCF 101536 x g is more than 1 % above the 100530 x g that 30000 rpm at R max 100 mm give (at most "
     "101535 x g)"},
    {"MaxRcfTenTimesTooHigh", At30000On100("1005300"), Field::MaxRcf, "more than 1 % above"},

    {"NoName", Minimal(""), Field::Name, "needs a name"},
    {"BlankName", Minimal("   "), Field::Name, "needs a name"},
    {"CatalogueNameExactly", Minimal("SW 41Ti"), Field::Name, "catalogue's SW 41Ti"},
    {"CatalogueNameIgnoringCaseAndBlanks", Minimal("sw41ti"), Field::Name, "catalogue's SW 41Ti"},
    {"CatalogueNameWithBlanksAdded", Minimal(" Type 70 Ti"), Field::Name, "catalogue's Type 70Ti"},
    {"OnlyLikeACatalogueName", Minimal("ss 34"), std::nullopt}, // a hyphen is no blank: not SS-34
    {"SorvallCatalogueName", Minimal("ss-34"), Field::Name, "catalogue's SS-34"},
    {"NameWithLineBreak", Minimal("Lab\nrotor"), Field::Name, "line breaks"},
    {"NameWithTab", Minimal("Lab\trotor"), Field::Name, "control characters"},
    {"NameNotUtf8", Minimal("Lab \xFF rotor"), Field::Name, "UTF-8"},
    {"NameWithLoneSurrogate", Minimal("Lab \xED\xA0\x80"), Field::Name, "UTF-8"},

    {"NoMaxSpeed", With([](auto& t) { t.maxSpeed = ""; }), Field::MaxSpeed, "needs its max speed"},
    {"BlankMaxSpeed", With([](auto& t) { t.maxSpeed = "  "; }), Field::MaxSpeed, "needs its max speed"},
    {"NoRMax", With([](auto& t) { t.rMax = ""; }), Field::RMax, "needs its R max"},
    {"ZeroMaxSpeed", With([](auto& t) { t.maxSpeed = "0"; }), Field::MaxSpeed, "above 0, not 0 rpm"},
    {"NegativeRMax", With([](auto& t) { t.rMax = "-5"; }), Field::RMax, "above 0, not -5 mm"},
    {"NanRMax", With([](auto& t) { t.rMax = "nan"; }), Field::RMax, "\"nan\" is not a number"},
    {"InfiniteMaxSpeed", With([](auto& t) { t.maxSpeed = "inf"; }), Field::MaxSpeed,
     "\"inf\" is not a number"},
    {"ThousandsComma", With([](auto& t) { t.maxSpeed = "12,000"; }), Field::MaxSpeed,
     "no thousands separators"},
    {"ThousandsBlank", With([](auto& t) { t.maxSpeed = "12 000"; }), Field::MaxSpeed,
     "no thousands separators"},
    {"DecimalComma", With([](auto& t) { t.rMax = "71,6"; }), Field::RMax, "\"71,6\" is not a number"},
    {"Words", With([](auto& t) { t.capacity = "lots"; }), Field::Capacity, "\"lots\" is not a number"},
    {"TrailingUnit", With([](auto& t) { t.rMax = "158mm"; }), Field::RMax, "\"158mm\" is not a number"},
    {"HugeNumber", With([](auto& t) { t.kFactor = "1e999"; }), Field::KFactor, "too large or too small"},
    {"ZeroCapacity", With([](auto& t) { t.capacity = "0"; }), Field::Capacity, "above 0"},
    {"NegativeKFactor", With([](auto& t) { t.kFactor = "-1"; }), Field::KFactor, "above 0, not -1"},
    {"NegativeMaxRcf", With([](auto& t) { t.maxRcf = "-100"; }), Field::MaxRcf, "above 0"},
    {"TubesWithLineBreak", With([](auto& t) { t.tubes = "6 x\n500"; }), Field::Tubes, "line breaks"},

    // Look-alikes of the catalogue's SW 41Ti, each accepted once, and texts a reader cannot trust.
    {"CatalogueNameWithNoBreakSpace", Minimal("SW\u00a041Ti"), Field::Name, "catalogue's SW 41Ti"},
    {"CatalogueNameFullwidth", Minimal("\uff33\uff37\uff14\uff11\uff34\uff49"), Field::Name,
     "catalogue's SW 41Ti"},
    {"CatalogueNameWithZeroWidthSpace", Minimal("SW 41Ti\u200b"), Field::Name, "U+200B"},
    {"NameWithRightToLeftOverride", Minimal("\u202eiT14 WS"), Field::Name, "U+202E"},
    {"NameWithIsolate", Minimal("Lab \u2067C"), Field::Name, "direction-changing"},
    {"NameWithC1Control", Minimal("Lab \u009b2J"), Field::Name, "control characters"},
    {"NameWithEscape", Minimal("Lab \x1b[2J"), Field::Name, "control characters"},
    {"NameWithNul", Minimal(std::string("Lab \0C", 6)), Field::Name, "control characters"},
    {"NameWithLineSeparator", Minimal("Lab\u2028C"), Field::Name, "line breaks"},
    {"TubesWithZeroWidthJoiner", With([](auto& t) { t.tubes = "6 x\u200d 500"; }), Field::Tubes, "U+200D"},
    {"NameOf64Characters", Minimal("Lab " + std::string(60, 'x')), std::nullopt},
    {"NameOf64AccentedCharacters",
     Minimal(std::string(32, 'x') +
             [] {
                 // Adds 32 accented letters to the 32 plain ones: 64 characters, but 32 + 64 = 96
                 // bytes in UTF-8. The row is kept only if the length limit counts characters
                 // rather than bytes.
                 std::string e;
                 for (int i = 0; i < 32; ++i)
                     e += "\u00e9";
                 return e;
             }()),
     std::nullopt},
    {"NameOf65Characters", Minimal("Lab " + std::string(61, 'x')), Field::Name,
     "longer than 64 characters (65)"},
    {"NameOf131071Bytes", Minimal(std::string(131071, 'x')), Field::Name, "longer than 64"},
    {"TubesOf500Characters", With([](auto& t) { t.tubes = std::string(500, '6'); }), Field::Tubes,
     "longer than 64"},
    {"KindWord", With([](auto& t) { t.kind = "Swinging-Bucket"; }), std::nullopt},
    {"KindNotAWord", With([](auto& t) { t.kind = "sideways"; }), Field::Kind, "none of fixed-angle"},

    {"RMinEqualsRMax", With([](auto& t) { t.rMin = "158"; }), Field::RMin,
     "R min must be below R max (158 mm"},
    {"RAvAboveRMax", With([](auto& t) { t.rAv = "160.5"; }), Field::RAv,
     "R av must be below R max (160.5 mm"},
    {"RMinAboveRAv", With([](auto& t) {
         // Both radii are below the 158 mm of R max, so only their order between themselves is
         // wrong, and the refusal must name R min rather than R av.
         t.rMin = "90";
         t.rAv = "80";
     }),
     Field::RMin, "R min must be below R av (90 mm is not below 80 mm)"},
    {"FiguresGiveNoFiniteRcf", With([](auto& t) {
         // Each figure is finite when read alone, but the formula squares the speed: (1e200 /
         // 1000)^2 is 1e394, past the largest double of about 1.8e308. The refusal can thus come
         // only from combining the two.
         t.maxSpeed = "1e200";
         t.rMax = "1e200";
     }),
     Field::MaxSpeed, "too large"},
};

// Carries one table row into each run of the test below; it needs no set-up of its own.
class RotorFromTextsTest : public ::testing::TestWithParam<TextCase> {};

// Sends each row through RotorFromTexts and splits on whether a refusal is expected. For a refusal
// the problem, the field and the wording are checked separately, so a rotor turned down for the
// wrong reason fails too.
TEST_P(RotorFromTextsTest, KeepsOrRefusesWithTheFieldAndOneLine)
{
    const TextCase& c = GetParam();
    const auto rotor = RotorFromTexts(c.texts);
    // A kept row ends here, because there is no error to look at. Which values were read is not
    // checked for these rows; the test of every figure's place does that.
    if (!c.refused) {
        ASSERT_TRUE(rotor.ok()) << rotor.error().reason;
        return;
    }
    // Has to stop the test when it fails, since the lines after it read the error, which a kept
    // rotor does not have.
    ASSERT_FALSE(rotor.ok());
    EXPECT_EQ(rotor.error().problem, Problem::BadRotor);
    EXPECT_EQ(rotor.error().field, c.refused) << rotor.error().reason;
    EXPECT_NE(rotor.error().reason.find(c.reasonPart), std::string::npos) << rotor.error().reason;
    // Matters most for the rows whose own text holds a line break: a reason that quoted the name
    // or the tubes raw would break into two lines.
    EXPECT_EQ(rotor.error().reason.find('\n'), std::string::npos) << "not one line: " << rotor.error().reason;
}

INSTANTIATE_TEST_SUITE_P(Texts, RotorFromTextsTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RotorFromTexts, ReadsEveryFigureIntoItsOwnPlaceAndTrimsTheTexts)
{
    // The texts are given by position, so their order must follow the members of MyRotorTexts.
    // Each figure has a value of its own, which makes two swapped figures show up in the
    // comparison, and the blanks around the name and the tubes test the trimming.
    MyRotorTexts texts{" Lab JA-10 ", "10000", "17000", "158", "50", "100", "  6 x 500 ", "3000", "2000.5"};
    const auto rotor = RotorFromTexts(texts);
    ASSERT_TRUE(rotor.ok()) << rotor.error().reason;
    // Comparing whole rotors also covers the members not listed here, which must have kept their
    // defaults.
    const MyRotor expected{"Lab JA-10", 10000, 17000.0, 158, 50.0, 100.0, std::string("6 x 500"),
                            3000.0,      2000.5};
    EXPECT_EQ(*rotor, expected);

    // Reuses the texts that were just accepted and takes away two optional ones, one blank and one
    // empty. Both must come out as no value rather than as an empty text or a 0.
    texts.tubes = "   ";
    texts.maxRcf = "";
    const auto withoutTubes = RotorFromTexts(texts);
    ASSERT_TRUE(withoutTubes.ok());
    EXPECT_FALSE(withoutTubes->tubes.has_value()) << "blank tubes are tubes not given";
    EXPECT_FALSE(withoutTubes->maxRcfG.has_value());
}

TEST(CheckRotor, NamesThatLookAlikeFoldToOneAndComposedEqualsDecomposed)
{
    // The same letter in two encodings: U+00E9 is one code point, while the other spelling is a
    // plain e followed by the combining accent U+0301. Comparing bytes would take them for two
    // names.
    EXPECT_EQ(FoldedRotorName("caf\u00e9"), FoldedRotorName("cafe\u0301"));
    // Three differences fold away at once: full-width letters and digits, upper and lower case,
    // and the blank. The refusals of look-alike catalogue names in the table above depend on this.
    EXPECT_EQ(FoldedRotorName("\uff33\uff37 \uff14\uff11\uff34\uff49"), FoldedRotorName("sw41ti"));
    EXPECT_EQ(FoldedRotorName("SW\u00a041Ti"), FoldedRotorName("SW 41Ti"));
    EXPECT_NE(FoldedRotorName("SS-34"), FoldedRotorName("SS 34")) << "a hyphen is no blank";
    // The text must come back as it was, with even its capital L not folded, so invalid bytes are
    // neither dropped nor replaced on the way.
    EXPECT_EQ(FoldedRotorName("Lab \xff"), "Lab \xff") << "bytes that are not UTF-8 are no name's";
}

TEST(RotorFromTexts, TheKindIsReadAsItsWordAndEmptyIsNotKnown)
{
    // Follows the kind through the whole chain: blanks trimmed from the word, the word read as an
    // enum value, written back as the same word, and handed on to the planner's rotor.
    MyRotorTexts texts = Minimal();
    texts.kind = " vertical ";
    const auto vertical = RotorFromTexts(texts);
    ASSERT_TRUE(vertical.ok()) << vertical.error().reason;
    EXPECT_EQ(vertical->kind, planner::RotorKind::Vertical);
    EXPECT_EQ(TextsOf(*vertical).kind, "vertical");
    EXPECT_EQ(ToPlannerRotor(*vertical).kind, planner::RotorKind::Vertical);
    texts.kind = "";
    EXPECT_EQ(RotorFromTexts(texts)->kind, planner::RotorKind::Unknown);
    // Unknown has to be written as the empty text it was read from, so that reading and writing
    // again leaves a rotor without a kind unchanged.
    EXPECT_EQ(TextsOf(*RotorFromTexts(texts)).kind, "");
}

TEST(RotorFromTexts, ReadsPointDecimalsWhateverTheLocale)
{
    // The window runs under the user's locale; a German one must not turn 71.6 into 71 or 716.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // setlocale gives null and changes nothing when the locale is not installed. Going on would
    // run the test under the old locale and pass without having tried a decimal comma.
    if (!german)
        GTEST_SKIP() << "no German locale on this machine";
    MyRotorTexts texts = Minimal();
    texts.rMax = "71.6";
    const auto rotor = RotorFromTexts(texts);
    // Writing is tried under the German locale as well as reading. Both results are stored first
    // and the locale is put back before any assertion, because a failing ASSERT returns at once
    // and would leave the later tests running with a decimal comma.
    const std::string written = FigureText(71.6);
    std::setlocale(LC_NUMERIC, "C");
    ASSERT_TRUE(rotor.ok());
    EXPECT_EQ(rotor->rMaxMm, 71.6);
    EXPECT_EQ(written, "71.6");
}

// A max speed and an R max with the max RCF that must follow from them when the rotor brings none
// of its own.
struct DefaultCase {
    const char* name;
    // The expected RCF is already a whole number, so the test can compare doubles for exact
    // equality without a tolerance.
    double speedRpm, rMaxMm, expectedG;
};

void PrintTo(const DefaultCase& c, std::ostream* out) { *out << c.name; }

// Worked by hand: 1.117 x R max x (speed / 1000)^2 to 15 significant digits, then to the nearest
// whole number, halves away from zero, as the planner shows the RCF a speed gives.
const DefaultCase kDefaultCases[] = {
    {"WholeInDecimalNotInBinary", 100000, 71.6, 799772}, // 1.117 x 71.6 x 10000 = 799772 exactly
    {"HalfAt15DigitsGoesUp", 50000, 86.6, 241831},       // 241830.49999999997, 241830.5 at 15 digits
    {"AboveHalfGoesUp", 20500, 107.0, 50228},            // 50227.85975
    {"RefusedAtItsOwnMaxSpeedWhenRoundedDown", 10000, 158, 17649}, // 17648.6
    {"Exact", 30000, 100, 100530},
    {"BelowHalfGoesDown", 1000, 10, 11}, // 11.17
};

// Runs the test below once for each row of worked figures.
class DefaultMaxRcfTest : public ::testing::TestWithParam<DefaultCase> {};

// Reaches the same number by three routes: the default formula, the limit of a rotor without its
// own max RCF, and the planner's conversion of the max speed. They have to agree exactly, because
// a limit even 1 x g below the converted value would refuse the rotor's own maximum.
TEST_P(DefaultMaxRcfTest, IsTheRcfAtTheMaxSpeedRoundedAsThePlannerShowsIt)
{
    const DefaultCase& c = GetParam();
    EXPECT_EQ(DefaultMaxRcfG(c.speedRpm, c.rMaxMm), c.expectedG);
    const MyRotor rotor{"Mine", c.speedRpm, std::nullopt, c.rMaxMm};
    EXPECT_EQ(MaxRcfG(rotor), c.expectedG) << "a rotor without its own max RCF takes the default";
    const auto atMax = planner::ConvertSpeed(ToPlannerRotor(rotor), c.speedRpm);
    ASSERT_TRUE(atMax.ok()) << atMax.error().reason;
    EXPECT_EQ(atMax->rcfAtRMaxG, c.expectedG) << "the limit is the very RCF the maximum speed is shown with";
}

INSTANTIATE_TEST_SUITE_P(Figures, DefaultMaxRcfTest, ::testing::ValuesIn(kDefaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 10000 rpm at R max 158 mm gives 17648.6 x g, shown as 17649. With the limit rounded down to 17648
// the rotor's own maximum speed was refused and every run was planned at 9999 rpm.
TEST(DerivedMaxRcf, TakesTheRotorsOwnMaxSpeed)
{
    // The minimal texts are the very rotor described above, 10000 rpm at 158 mm, with no max RCF
    // given.
    MyRotorTexts texts = Minimal();
    const auto rotor = RotorFromTexts(texts);
    ASSERT_TRUE(rotor.ok()) << rotor.error().reason;
    const planner::Rotor planned = ToPlannerRotor(*rotor);

    const auto atMax = planner::ConvertSpeed(planned, 10000);
    ASSERT_TRUE(atMax.ok()) << atMax.error().reason;
    EXPECT_EQ(atMax->speedRpm, 10000);
    EXPECT_EQ(atMax->rcfAtRMaxG, 17649);
    EXPECT_EQ(planner::TopSpeedRpm(planned), 10000);
    // The way back from the limit: 17649 / 176.486 is 100.00227, whose root gives 10000.11 rpm,
    // and that is set as 10000. The rounded-up limit therefore does not push the speed past its
    // maximum.
    const auto byRcf = planner::ConvertRcf(planned, 17649);
    ASSERT_TRUE(byRcf.ok()) << byRcf.error().reason;
    EXPECT_EQ(byRcf->speedRpm, 10000);

    // The speed limit still holds on its own, a whole rpm above and half an rpm above alike.
    for (const double fasterRpm : {10001.0, 10000.5}) {
        // 10000.5 rpm is in the loop because rounding could hide it: the refusal has to name the
        // speed limit for half an rpm too much just as for a whole one.
        const auto faster = planner::ConvertSpeed(planned, fasterRpm);
        ASSERT_FALSE(faster.ok()) << fasterRpm;
        EXPECT_EQ(faster.error().kind, planner::RefusalKind::RpmTooHigh) << fasterRpm;
    }
    // One x g above the limit works out at about 10000.4 rpm, which would round to the allowed
    // 10000. It is the RCF limit that has to refuse it, and the reason names that limit.
    const auto tooStrong = planner::ConvertRcf(planned, 17650);
    ASSERT_FALSE(tooStrong.ok());
    EXPECT_EQ(tooStrong.error().reason, "RCF too high for this rotor! (max 17649 x g)");
}

// The planner sets a speed as a whole rpm, so a maximum of 10000.6 rpm would be set as 10001, past
// what the maker allows: the limit made from 10000.6 rpm (17650.7, so 17651 x g) is below the
// 17652 x g of 10001 rpm and keeps the run at 10000.
TEST(DerivedMaxRcf, KeepsAFractionalMaxSpeedFromBeingSetAboveItself)
{
    // Worked through: 176.486 x 10.0006^2 = 17650.7, so the limit is 17651, while the 10001 rpm
    // that would be set gives 17652.1. That is why the refusal expected here is for the RCF and
    // not for the speed.
    const planner::Rotor planned = ToPlannerRotor({"Lab JA-10", 10000.6, std::nullopt, 158});
    EXPECT_EQ(planned.maxRcfG, 17651);
    const auto atMax = planner::ConvertSpeed(planned, 10000.6);
    ASSERT_FALSE(atMax.ok()) << "set as " << atMax->speedRpm << " rpm";
    EXPECT_EQ(atMax.error().kind, planner::RefusalKind::RcfTooHigh);
    EXPECT_EQ(planner::TopSpeedRpm(planned), 10000);

    // The other side of the half: 10000.4 rpm is set as 10000, which gives 17649 x g, under the
    // limit of 17650 made from 10000.4, so the conversion is accepted and the speed comes out
    // rounded down.
    const planner::Rotor below = ToPlannerRotor({"Lab JA-10", 10000.4, std::nullopt, 158});
    const auto belowAtMax = planner::ConvertSpeed(below, 10000.4);
    ASSERT_TRUE(belowAtMax.ok()) << belowAtMax.error().reason;
    EXPECT_EQ(belowAtMax->speedRpm, 10000);
}

// Makers give whole rpm and radii to a tenth of a mm, or to more places where a lab measured them.
TEST(DerivedMaxRcf, EveryRotorTakesItsOwnMaxSpeedAndTheLimitIsTheRcfItGives)
{
    // A fixed seed repeats the same sweep on each run with the same standard library. The engine's
    // numbers are set by the C++ standard, but what the distributions make of them may differ
    // between libraries.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> speeds(500, 150000);
    // Drawn as whole tenths, 20 to 3000, and divided by 10 later, which gives radii from 2.0 to
    // 300.0 mm with one decimal place.
    std::uniform_int_distribution<int> tenthsOfMm(20, 3000);
    std::uniform_real_distribution<double> measuredMm(1.0, 300.0);
    constexpr int kRotors = 4000;
    for (int i = 0; i < kRotors; ++i) {
        const double speedRpm = speeds(random);
        // Even turns take a radius in tenths of a mm, odd turns one with many decimal places, so
        // each kind gets 2000 of the 4000 rotors.
        const double rMaxMm = i % 2 == 0 ? tenthsOfMm(random) / 10.0 : measuredMm(random);
        MyRotor given{"Swept", speedRpm, std::nullopt, rMaxMm};
        // The rotor is built from numbers rather than texts, so it goes through the check directly
        // and the sweep does not depend on how figures are read.
        const auto rotor = CheckRotor(given);
        ASSERT_TRUE(rotor.ok()) << rotor.error().reason;
        const planner::Rotor planned = ToPlannerRotor(*rotor);
        // Adds the drawn figures to the message of any failure in this turn; without them a
        // failure in the loop would not tell which rotor caused it.
        SCOPED_TRACE(FigureText(speedRpm) + " rpm at R max " + FigureText(rMaxMm) + " mm, max RCF " +
                     FigureText(planned.maxRcfG));

        const auto atMax = planner::ConvertSpeed(planned, speedRpm);
        ASSERT_TRUE(atMax.ok()) << atMax.error().reason;
        EXPECT_EQ(atMax->rcfAtRMaxG, planned.maxRcfG);
        // Holds exactly because the speeds drawn are whole rpm; a fractional maximum such as
        // 10000.6 comes out lower, as the test before this one shows.
        EXPECT_EQ(planner::TopSpeedRpm(planned), speedRpm);
        // Within a rounding of the force the maximum speed really gives, so never a whole x g above.
        const double exactG = 1.117 * rMaxMm * (speedRpm / 1000) * (speedRpm / 1000);
        // Half an x g is the most that rounding to a whole number can move the value: 17649 is 0.4
        // away from 17648.6. The relative part leaves room for floating-point error and the
        // rounding to 15 digits; at the top of the sweep, about 7.5 million x g, it is under
        // 0.00001.
        EXPECT_LE(std::abs(planned.maxRcfG - exactG), 0.5 + exactG * 1e-12);
    }
}

TEST(MaxRcf, AGivenFigureWinsOverTheDefault)
{
    // Speed and radius alone would give 100530 x g, so 90000 can only have come from the given
    // figure.
    const MyRotor rated{"Mine", 30000, 90000.0, 100};
    EXPECT_EQ(MaxRcfG(rated), 90000);
}

TEST(FigureText, ShortestDecimalThatReadsBackNeverAnExponent)
{
    const std::pair<double, const char*> cases[] = {
        {100000, "100000"}, {71.6, "71.6"},      {0.1, "0.1"},
        {2000.5, "2000.5"}, {1e-7, "0.0000001"}, {1e21, "1000000000000000000000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FigureText(value), text);
    // The sum differs from 0.3 in its last bits and needs 17 significant digits to read back as
    // the same double. The test compares the value read back rather than the text, since that is
    // what a stored figure has to keep.
    const double awkward = 0.1 + 0.2; // 0.30000000000000004: the store must not round a figure away
    EXPECT_EQ(std::stod(FigureText(awkward)), awkward);
}

TEST(ToPlannerRotor, MakesTextsFromTheFiguresAndPlaceholdersForTheRest)
{
    // The given max RCF of 17000 differs from the 17649 that would be derived, so the checks below
    // can tell which of the two was passed on.
    const MyRotor full{"Lab JA-10", 10000, 17000.0, 158, 50.0, 100.5, std::string("6 x 500"),
                        3000.0,      2000.5};
    const planner::Rotor planned = ToPlannerRotor(full);
    EXPECT_EQ(planned.name, "Lab JA-10");
    EXPECT_EQ(planned.maker, "My rotors");
    EXPECT_EQ(planned.texts.maxSpeed, "10000");
    EXPECT_EQ(planned.texts.maxRcf, "17000");
    EXPECT_EQ(planned.texts.rMax, "158");
    EXPECT_EQ(planned.texts.rMin, "50");
    EXPECT_EQ(planned.texts.rAv, "100.5");
    EXPECT_EQ(planned.texts.tubesVol, "6 x 500");
    EXPECT_EQ(planned.texts.capacity, "3000");
    EXPECT_EQ(planned.texts.kFactor, "2000.5");
    // The planner's rotor holds the figures a second time as numbers, apart from the texts checked
    // above. Both sets have to be filled from the same rotor, or what is shown and what is
    // calculated with would differ.
    EXPECT_EQ(planned.maxSpeedRpm, 10000);
    EXPECT_EQ(planned.maxRcfG, 17000);
    EXPECT_EQ(planned.rMaxMm, 158);
    EXPECT_EQ(planned.rMinMm, 50.0);
    EXPECT_EQ(planned.rAvMm, 100.5);
    EXPECT_EQ(planned.capacityMl, 3000.0);
    EXPECT_EQ(planned.kFactor, 2000.5);

    const MyRotor bare{"Bare", 10000, std::nullopt, 158};
    const planner::Rotor plannedBare = ToPlannerRotor(bare);
    EXPECT_EQ(plannedBare.texts.maxRcf, "17649") << "1.117 x 158 x 100 = 17648.6, as 10000 rpm shows it";
    EXPECT_EQ(plannedBare.maxRcfG, 17649);
    // Loops over pointers, so the texts are compared in place without being copied into the list.
    for (const std::string* placeholder :
         {&plannedBare.texts.rMin, &plannedBare.texts.rAv, &plannedBare.texts.tubesVol,
          &plannedBare.texts.capacity, &plannedBare.texts.kFactor})
        EXPECT_EQ(*placeholder, "   - ");
    // An optional counts as true when it holds anything, even 0. A missing figure that had been
    // filled in with 0 would therefore fail here, which a comparison of plain values would miss.
    EXPECT_FALSE(plannedBare.rMinMm || plannedBare.rAvMm || plannedBare.kFactor || plannedBare.capacityMl)
        << "a figure not given is not known, never 0";
}

TEST(ToPlannerRotor, TheLabsRotorsFollowTheCatalogueInTheirOrder)
{
    // The names are deliberately out of alphabetical order, so a set that sorted the lab's rotors
    // would put Alpha first and fail.
    const MyRotor rotors[] = {{"Zeta", 10000, std::nullopt, 158}, {"Alpha", 20000, std::nullopt, 100}};
    const auto set = planner::RotorSet::WithMyRotors(ToPlannerRotors(rotors));
    const auto all = set.all();
    // Stops the test before size() - 2 is used as an index; with fewer than two rotors the
    // unsigned subtraction would wrap round to a huge number.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2].name, "Zeta");
    EXPECT_EQ(all.back().name, "Alpha");
    // Asks in lower case although the rotors carry the maker "My rotors", so finding both also
    // shows that the maker is matched without regard to case.
    EXPECT_EQ(set.ofMaker("my rotors").size(), 2u);
}

} // namespace
} // namespace rotaglen::rotorstore
