// The texts both front ends write for the planner's figures: rounded as the calculator rounds (15
// significant digits, then halves away from zero), "." for decimals whatever the locale, and the
// comparison's CSV as a spreadsheet reads it.

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "planner/PlannerText.h"
#include "tests/cli/CsvReader.h"

namespace rotaglen::planner {
namespace {

struct TextCase {
    const char* name;
    std::string (*format)(double);
    double value;
    const char* expected;
};

const TextCase kTextCases[] = {
    // 86.6 mm at 50000 rpm: the raw product falls just short of the half.
    {"WholeRoundsAt15DigitsFirst", WholeText, 241830.49999999997, "241831"},
    {"WholeHalfAwayFromZero", WholeText, 2.5, "3"},
    {"WholeNegativeHalfAway", WholeText, -2.5, "-3"},
    {"WholeNeverMinusZero", WholeText, -0.4, "0"},
    {"WholeLargeKeepsEveryDigit", WholeText, 1.5e15, "1500000000000000"},
    {"KFactorRoundsUpAtHalf", KFactorText, 495.5, "496"},
    {"KFactorRoundsDownBelowHalf", KFactorText, 5740.43, "5740"},
    // 248.45 is stored as 248.4499999999999886...: rounded straight to one decimal it would be 248.4.
    {"MinutesHalfAtOneDecimal", MinutesText, 248.45, "248.5"},
    {"MinutesKeepsTheZero", MinutesText, 120, "120.0"},
    {"MinutesCarriesIntoTheUnits", MinutesText, 99.95, "100.0"},
    {"MinutesBelowOne", MinutesText, 0.05, "0.1"},
    {"MinutesTinyIsZero", MinutesText, 1e-9, "0.0"},
    {"MinutesNeverMinusZero", MinutesText, -0.01, "0.0"},
    {"HoursTwoDecimals", HoursText, 1.24, "1.24"},
    {"HoursHalfAtTwoDecimals", HoursText, 1.235, "1.24"},
    {"HoursCarry", HoursText, 9.999, "10.00"},
    {"MmWholeHasNoPoint", MmText, 107.0, "107"},
    {"MmOneDecimal", MmText, 71.6, "71.6"},
    {"MmBelowOne", MmText, 0.25, "0.25"},
    {"MmNeverAnExponent", MmText, 1e-5, "0.00001"},
    {"MmHugeNeverAnExponent", MmText, 2e16, "20000000000000000"},
    {"MmDifferenceOfRadii", MmText, 107.0 - 2.2, "104.8"},
    {"DensityShortest", DensityText, 1.2, "1.2"},
    {"DensityFifteenDigits", DensityText, 1.0 / 3.0, "0.333333333333333"},
    {"CapacityShortest", CapacityText, 79.2, "79.2"},
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class FigureText : public testing::TestWithParam<TextCase> {};

TEST_P(FigureText, IsWrittenAsTheCalculatorRounds)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(c.format(c.value), c.expected) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Values, FigureText, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The planner window runs with the user's locale; a German one writes "1,5" for printf's "%g".
TEST(FigureTextLocale, UsesAPointWhateverTheLocale)
{
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (german == nullptr)
        german = std::setlocale(LC_NUMERIC, "de_DE");
    if (german == nullptr)
        GTEST_SKIP() << "no German locale on this machine";
    const std::string minutes = MinutesText(248.45);
    const std::string mm = MmText(71.6);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(minutes, "248.5");
    EXPECT_EQ(mm, "71.6");
}

TEST(NamesOfChoices, AreTheWordsTheOutputsUse)
{
    EXPECT_EQ(KSourceText(KSource::Catalogue), "catalogue");
    EXPECT_EQ(KSourceText(KSource::Radii), "radii");
    EXPECT_EQ(RadiusKindText(RadiusKind::Max), "max");
    EXPECT_EQ(RadiusKindText(RadiusKind::Av), "av");
    EXPECT_EQ(RadiusKindText(RadiusKind::Min), "min");
    EXPECT_EQ(RadiusKindText(RadiusKind::Mm), "mm");
}

// Rotors as a lab might name its own: a comma, quotes, texts padded with blanks.
class ComparisonCsvTest : public testing::Test {
protected:
    void SetUp() override
    {
        plain.name = "SW 41Ti";
        plain.maker = "Beckman Instruments";
        plain.texts.tubesVol = "6 x 13.2";
        plain.capacityMl = 79.2;
        awkward.name = "Rotor \"B\", spare";
        awkward.maker = "My rotors";
        awkward.texts.tubesVol = "   - ";

        CompareRow first;
        first.rotor = &plain;
        first.speedRpm = 41000;
        first.rcfAtRMaxG = 287472;
        first.k = {124, KSource::Catalogue, 41000};
        first.minutes = 248.45;
        CompareRow second;
        second.rotor = &awkward;
        second.speedRpm = 7000;
        second.rcfAtRMaxG = 5856;
        second.k = {5740.43, KSource::Radii, 7000};
        comparison.rows = {first, second};
    }

    Rotor plain, awkward;
    Comparison comparison;
};

TEST_F(ComparisonCsvTest, QuotesOnlyWhatNeedsQuotingAndEndsLinesWithCrLf)
{
    EXPECT_EQ(ComparisonCsv(comparison, true),
              "rotor,maker,rpm,rcf,k_factor,k_source,minutes,capacity,tubes\r\n"
              "SW 41Ti,Beckman Instruments,41000,287472,124,catalogue,248.5,79.2,6 x 13.2\r\n"
              "\"Rotor \"\"B\"\", spare\",My rotors,7000,5856,5740,radii,,,   - \r\n");
}

TEST_F(ComparisonCsvTest, ReadsBackToTheSameFieldsWithOrWithoutMinutes)
{
    for (const bool withMinutes : {false, true}) {
        const auto records = clitest::ReadCsv(ComparisonCsv(comparison, withMinutes));
        ASSERT_TRUE(records.has_value()) << withMinutes;
        ASSERT_EQ(records->size(), 3u);
        EXPECT_EQ((*records)[0], ComparisonColumns(withMinutes));
        EXPECT_EQ((*records)[2][0], awkward.name);
        EXPECT_EQ((*records)[2].back(), "   - ");
        for (const auto& record : *records)
            EXPECT_EQ(record.size(), withMinutes ? 9u : 8u);
    }
}

TEST_F(ComparisonCsvTest, AnEmptyComparisonIsTheHeaderAlone)
{
    EXPECT_EQ(ComparisonCsv(Comparison{}, false), "rotor,maker,rpm,rcf,k_factor,k_source,capacity,tubes\r\n");
}

} // namespace
} // namespace rotaglen::planner
