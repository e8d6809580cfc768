#include <QImage>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "planner/PlannerText.h"
#include "planner/ChartLines.h"
#include "plannerwindow/ConvertPanel.h"
#include "plannerwindow/RcfChart.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"

namespace rotaglen::plannerwindow::testing {
namespace {

using namespace planner;

struct Scale {
    const char* name;
    const char* rotor;
    double rcfG; // at R max
    bool limitOnScale;
};

const Scale kScales[] = {
    {"ALowRcfIsNotFlat", "SW 41Ti", 500, false},
    {"NearTheLimitShowsIt", "SW 41Ti", 200000, true},
    {"ATenthOfTheLimit", "SS-34", 5000, false},
    {"NoRMin", "H-400", 1000, true},
};

class ChartScaleTest : public ::testing::TestWithParam<Scale> {};

// The RCF axis reaches a little above the highest figure drawn: the curve fills the chart whatever
// the run, and the limit is a line only where it lies within the scale, else it is named above it.
TEST_P(ChartScaleTest, TheRcfAxisFitsWhatIsShown)
{
    const RotorSet rotors = RotorSet::Catalogue();
    const Rotor& rotor = *rotors.find(GetParam().rotor).rotor;
    const Result<Conversion> conversion = ConvertRcf(rotor, GetParam().rcfG);
    ASSERT_TRUE(conversion) << conversion.error().reason;
    const ChartLines lines = ChartOf(rotor, *conversion);

    const double highest =
        std::max({lines.toRcfG, lines.chosenRcfG, lines.maxRcfOnScale ? lines.maxRcfG : 0});
    EXPECT_GT(lines.rcfTopG, highest);
    EXPECT_LE(lines.rcfTopG, highest * 1.25);
    // The curve takes at least a third of the chart's height.
    EXPECT_GE(lines.toRcfG, lines.rcfTopG / 3.5);
    EXPECT_EQ(lines.maxRcfOnScale, GetParam().limitOnScale);
    const bool named = lines.note.find(WholeText(rotor.maxRcfG) + " x g") != std::string::npos;
    EXPECT_EQ(named, !GetParam().limitOnScale) << lines.note;

    // The curve is a line whether or not R min is known, ending at R max, within the radius axis.
    EXPECT_EQ(lines.toMm, rotor.rMaxMm);
    EXPECT_LT(lines.fromMm, lines.toMm);
    EXPECT_LE(lines.radiusFromMm, lines.fromMm);
    EXPECT_GT(lines.radiusToMm, lines.toMm);
    EXPECT_EQ(lines.fromAxis, !rotor.rMinMm.has_value());
    if (lines.fromAxis) {
        EXPECT_EQ(lines.fromMm, 0);
        EXPECT_EQ(lines.fromRcfG, 0);
        EXPECT_NE(lines.note.find("R min not known"), std::string::npos) << lines.note;
    }
    // Each line is told by its words in the legend.
    const std::vector<std::string> names{lines.rcfName, lines.maxRcfName, lines.rAvName, lines.chosenName};
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(names[i], names[j]);
}

// The axes the window and the page draw are rounded out from the ranges shown, ticked in equal
// round steps with their words, and every point of every line lies on them.
TEST_P(ChartScaleTest, TheAxesAreRoundAndHoldEveryLine)
{
    const RotorSet rotors = RotorSet::Catalogue();
    const Rotor& rotor = *rotors.find(GetParam().rotor).rotor;
    const Result<Conversion> conversion = ConvertRcf(rotor, GetParam().rcfG);
    ASSERT_TRUE(conversion) << conversion.error().reason;
    const ChartLines lines = ChartOf(rotor, *conversion);

    struct Drawn {
        const ChartAxis& axis;
        double from, to;
    };
    for (const Drawn& drawn : {Drawn{lines.radiusAxis, lines.radiusFromMm, lines.radiusToMm},
                               Drawn{lines.rcfAxis, 0, lines.rcfTopG}}) {
        const ChartAxis& axis = drawn.axis;
        ASSERT_GE(axis.ticks.size(), 3u);
        ASSERT_LE(axis.ticks.size(), 11u);
        ASSERT_EQ(axis.tickTexts.size(), axis.ticks.size());
        EXPECT_LE(axis.from, drawn.from);
        EXPECT_GE(axis.to, drawn.to);
        EXPECT_EQ(axis.ticks.front(), axis.from);
        EXPECT_EQ(axis.ticks.back(), axis.to);
        const double step = axis.ticks[1] - axis.ticks[0];
        // 1, 2 or 5 times a power of ten.
        const double leading = step / std::pow(10.0, std::floor(std::log10(step)));
        EXPECT_TRUE(std::fabs(leading - 1) < 1e-9 || std::fabs(leading - 2) < 1e-9 || std::fabs(leading - 5) < 1e-9)
            << step;
        // No more than a step of room beyond what is shown, at either end.
        EXPECT_LT(drawn.from - axis.from, step);
        EXPECT_LT(axis.to - drawn.to, step);
        for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
            EXPECT_DOUBLE_EQ(axis.ticks[i], axis.from + double(i) * step);
            EXPECT_EQ(axis.tickTexts[i], WholeText(axis.ticks[i]));
        }
    }
    ASSERT_EQ(lines.series.size(), 4u);
    const std::vector<std::string> keys{"rcf", "maxRcf", "rAv", "chosen"};
    for (std::size_t i = 0; i < lines.series.size(); ++i) {
        const ChartSeries& series = lines.series[i];
        EXPECT_EQ(series.key, keys[i]);
        for (const ChartPoint& point : series.points) {
            EXPECT_GE(point.mm, lines.radiusAxis.from) << series.key;
            EXPECT_LE(point.mm, lines.radiusAxis.to) << series.key;
            EXPECT_GE(point.rcfG, 0) << series.key;
            EXPECT_LE(point.rcfG, lines.rcfAxis.to) << series.key;
        }
        if (!series.label.empty() && !series.points.empty()) {
            EXPECT_GE(series.labelledPoint, 0) << series.key;
            EXPECT_LT(series.labelledPoint, int(series.points.size())) << series.key;
        }
    }
    // The curve from its inner end to R max; the limit drawn only on the scale; the radii upright.
    EXPECT_EQ(lines.series[0].points.front().mm, lines.fromMm);
    EXPECT_EQ(lines.series[0].points.back().mm, lines.toMm);
    EXPECT_EQ(lines.series[1].points.empty(), !lines.maxRcfOnScale);
    EXPECT_EQ(lines.series[2].points.empty(), !lines.rAvMm.has_value());
    for (const ChartPoint& point : lines.series[3].points)
        EXPECT_EQ(point.mm, lines.chosenMm);
}

// The chosen radius's label moves halfway down its line where R av's stands at the same place.
struct LabelCase {
    const char* name;
    const char* rotor;
    RadiusKind radius;
    int chosenLabelAt;
};
class ChartLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ChartLabelTest, TheChosenRadiusLabelStandsClearOfRAvs)
{
    const RotorSet rotors = RotorSet::Catalogue();
    const Rotor& rotor = *rotors.find(GetParam().rotor).rotor;
    const Result<Conversion> conversion = ConvertSpeed(rotor, rotor.maxSpeedRpm / 2, {GetParam().radius});
    ASSERT_TRUE(conversion) << conversion.error().reason;
    const ChartLines lines = ChartOf(rotor, *conversion);
    ASSERT_EQ(lines.series.size(), 4u);
    EXPECT_EQ(lines.series[3].labelledPoint, GetParam().chosenLabelAt);
    EXPECT_EQ(lines.series[2].labelledPoint, 2);
    EXPECT_EQ(lines.chosenLabelLow, GetParam().chosenLabelAt == 1);
}

const LabelCase kLabelCases[] = {
    {"AtRAvTheyWouldMeet", "SW 41Ti", RadiusKind::Av, 1},
    {"AtRMaxApart", "SW 41Ti", RadiusKind::Max, 2},
    {"AtRMinApart", "SS-34", RadiusKind::Min, 2},
};
INSTANTIATE_TEST_SUITE_P(Radii, ChartLabelTest, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Runs, ChartScaleTest, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

// Every line stands out at 3:1 or more from the background, light, dark or in between, and no two
// lines share a colour.
TEST(ChartColours, EveryLineHasThreeToOneAgainstAnyBackground)
{
    for (const std::uint32_t background : {0xffffffu, 0xf0f0f0u, 0x000000u, 0x1e1e1eu, 0x2d2d2du, 0x3c3f41u,
                                           0x777777u, 0x808080u, 0x5e81acu}) {
        SCOPED_TRACE(background);
        const LineColours colours = ColoursOn(background);
        const std::vector<std::uint32_t> lines{colours.rcf, colours.maxRcf, colours.rAv, colours.chosen};
        for (const std::uint32_t line : lines)
            EXPECT_GE(ContrastRatio(line, background), 3.0) << line;
        if (ContrastRatio(0xffffff, background) >= 7 || ContrastRatio(0x000000, background) >= 7) {
            for (std::size_t i = 0; i < lines.size(); ++i)
                for (std::size_t j = i + 1; j < lines.size(); ++j)
                    EXPECT_NE(lines[i], lines[j]);
        }
    }
    EXPECT_NEAR(ContrastRatio(0x000000, 0xffffff), 21, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x777777, 0xffffff), 4.48, 0.01);
}

// On a dark desktop the curve is drawn in its colour for dark backgrounds, not in the palette's
// highlight, which had 1.6:1 there.
TEST_F(PlannerWindowTest, TheChartOnADarkPaletteDrawsTheCurveInItsDarkBackgroundColour)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x4a, 0x80));
    dark.setColor(QPalette::Link, QColor(0x2a, 0x4a, 0x80));
    window->setPalette(dark);
    chooseRotor("SW 41Ti");
    typeInto(*window->convert()->rcfBox(), "100000");
    RcfChart& chart = *window->convert()->chart();
    ASSERT_TRUE(chart.isBuilt());
    const QImage drawn = chart.grab().toImage();
    const QRgb curve = QRgb(ColoursOn(0x1e1e1e).rcf) | 0xff000000u;
    int curvePixels = 0, highlightPixels = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            curvePixels += pixel == curve;
            highlightPixels += pixel == dark.color(QPalette::Highlight).rgb();
        }
    EXPECT_GT(curvePixels, 200);
    EXPECT_EQ(highlightPixels, 0);
}

} // namespace
} // namespace rotaglen::plannerwindow::testing
