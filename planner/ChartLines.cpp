#include "planner/ChartLines.h"

#include <algorithm>
#include <cmath>

#include "planner/PlannerText.h"

namespace rotaglen::planner {

namespace {

// A limit within three times the highest RCF of the curve is drawn on the scale, so the user sees
// how near the run comes to it; one further above would squash the curve flat.
constexpr double kLimitOnScaleWithin = 3;
// Labels of two upright lines closer than this share of the chart's width would overlap.
constexpr double kLabelsApart = 0.05;
constexpr double kHeadroom = 1.1;
// About this many steps between an axis's ends: enough figures to read it by, few enough to fit.
constexpr double kAxisSteps = 5;
// Where along the limit's line its label stands, as a share of the radius axis.
constexpr double kLimitLabelAt = 0.1;

// The round step an axis of radii or forces from `from` to `to` is ticked by: never below 1, as
// every figure on them is whole.
double WholeStep(double from, double to)
{
    const double raw = (to - from) / kAxisSteps;
    if (!(raw > 1) || !std::isfinite(raw))
        return 1;
    return RoundStep(to - from, kAxisSteps);
}

// An upright line at a radius, from the foot of the chart to its top, with a point halfway up.
std::vector<ChartPoint> Upright(double mm, double topG) { return {{mm, 0}, {mm, topG / 2}, {mm, topG}}; }

} // namespace

double RoundStep(double span, double steps)
{
    const double rough = span / steps;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double step : {1.0, 2.0, 5.0}) {
        if (step * power >= rough)
            return step * power;
    }
    return 10 * power;
}

ChartAxis RoundedAxis(double from, double to)
{
    const double step = WholeStep(from, to);
    ChartAxis axis;
    axis.from = std::floor(from / step) * step;
    axis.to = std::ceil(to / step) * step;
    if (!(axis.to > axis.from))
        axis.to = axis.from + step;
    // Each tick from its own count of steps, so that no sum drifts off a round figure.
    const long steps = std::lround((axis.to - axis.from) / step);
    for (long i = 0; i <= steps; ++i) {
        const double tick = axis.from + double(i) * step;
        axis.ticks.push_back(tick);
        axis.tickTexts.push_back(WholeText(tick));
    }
    return axis;
}

ChartLines ChartOf(const Rotor& rotor, const Conversion& conversion)
{
    ChartLines lines;
    lines.speedRpm = conversion.speedRpm;
    lines.toMm = rotor.rMaxMm;
    lines.fromAxis = !rotor.rMinMm.has_value();
    lines.fromMm = rotor.rMinMm.value_or(0);
    lines.fromRcfG = RcfAt(lines.fromMm, lines.speedRpm);
    lines.toRcfG = RcfAt(lines.toMm, lines.speedRpm);
    lines.chosenMm = conversion.radiusMm;
    lines.chosenRcfG = RcfAt(lines.chosenMm, lines.speedRpm);
    if (const Result<double> rAv = RadiusMm(rotor, {RadiusKind::Av}))
        lines.rAvMm = *rAv;
    lines.maxRcfG = rotor.maxRcfG;

    const double highest = std::max({lines.fromRcfG, lines.toRcfG, lines.chosenRcfG});
    lines.maxRcfOnScale = lines.maxRcfG <= highest * kLimitOnScaleWithin;
    lines.rcfTopG = (lines.maxRcfOnScale ? std::max(highest, lines.maxRcfG) : highest) * kHeadroom;

    const double left = lines.fromAxis ? 0 : std::min(lines.fromMm, lines.chosenMm);
    const double right = std::max(lines.toMm, lines.chosenMm);
    const double margin = std::max(1.0, (right - left) * 0.05);
    lines.radiusFromMm = lines.fromAxis ? 0 : std::max(0.0, left - margin);
    lines.radiusToMm = right + margin;

    lines.rcfName = lines.fromAxis ? "RCF from the axis" : "RCF in the tube";
    lines.maxRcfName = "max RCF";
    if (lines.fromAxis)
        lines.note = "R min not known: drawn from the axis.";
    if (!lines.maxRcfOnScale)
        lines.note += std::string(lines.note.empty() ? "" : "  ") + "Max RCF " + WholeText(lines.maxRcfG) +
                      " x g: above this scale.";
    lines.chosenLabelLow = lines.rAvMm && std::abs(*lines.rAvMm - lines.chosenMm) <
                                              (lines.radiusToMm - lines.radiusFromMm) * kLabelsApart;
    if (lines.rAvMm)
        lines.rAvName = "R av " + MmText(*lines.rAvMm) + " mm";
    lines.chosenName = "chosen " + MmText(lines.chosenMm) + " mm";
    lines.summary = "RCF from " + WholeText(lines.fromRcfG) + " x g at " + MmText(lines.fromMm) + " mm to " +
                    WholeText(lines.toRcfG) + " x g at " + MmText(lines.toMm) + " mm at " +
                    WholeText(lines.speedRpm) + " rpm; maximum " + WholeText(lines.maxRcfG) + " x g";
    if (lines.fromAxis)
        lines.summary += "; R min not known, so the line starts at the axis";

    lines.radiusAxis = RoundedAxis(lines.radiusFromMm, lines.radiusToMm);
    lines.rcfAxis = RoundedAxis(0, lines.rcfTopG);
    const ChartAxis& x = lines.radiusAxis;
    const double topG = lines.rcfAxis.to;
    lines.series.push_back(
        {"rcf", lines.rcfName, {{lines.fromMm, lines.fromRcfG}, {lines.toMm, lines.toRcfG}}, "", -1});
    ChartSeries limit{"maxRcf", lines.maxRcfName, {}, "max RCF", 1};
    if (lines.maxRcfOnScale)
        limit.points = {{x.from, lines.maxRcfG},
                        {x.from + (x.to - x.from) * kLimitLabelAt, lines.maxRcfG},
                        {x.to, lines.maxRcfG}};
    lines.series.push_back(limit);
    ChartSeries rAv{"rAv", lines.rAvName, {}, "R av", 2};
    if (lines.rAvMm)
        rAv.points = Upright(*lines.rAvMm, topG);
    lines.series.push_back(rAv);
    // The chosen radius's label halfway up where R av's stands at the top beside it.
    lines.series.push_back(
        {"chosen", lines.chosenName, Upright(lines.chosenMm, topG), "chosen", lines.chosenLabelLow ? 1 : 2});
    return lines;
}

namespace {

double Luminance(std::uint32_t rgb)
{
    const auto channel = [](std::uint32_t value) {
        const double c = double(value & 0xff) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

// Each line's hue in a dark shade for light backgrounds and a light one for dark backgrounds.
struct Shades {
    std::uint32_t dark, light;
};
constexpr Shades kRcf{0x1a4f9c, 0x8ab4f8};    // blue
constexpr Shades kMaxRcf{0xb3261e, 0xf28b82}; // red
constexpr Shades kRAv{0x1e6b2e, 0x81c995};    // green
constexpr Shades kChosen{0x8a4b00, 0xfdbc5a}; // amber

constexpr double kLeastContrast = 3.0;

std::uint32_t ShadeOn(const Shades& shades, std::uint32_t background)
{
    const std::uint32_t best =
        ContrastRatio(shades.dark, background) >= ContrastRatio(shades.light, background) ? shades.dark
                                                                                          : shades.light;
    if (ContrastRatio(best, background) >= kLeastContrast)
        return best;
    // A background between light and dark: black or white, one of which always has 4.5:1 or more.
    return ContrastRatio(0x000000, background) >= ContrastRatio(0xffffff, background) ? 0x000000 : 0xffffff;
}

} // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

LineColours ColoursOn(std::uint32_t background)
{
    background &= 0xffffff;
    return {ShadeOn(kRcf, background), ShadeOn(kMaxRcf, background), ShadeOn(kRAv, background),
            ShadeOn(kChosen, background)};
}

} // namespace rotaglen::planner
