#include "plannerwindow/ChartLines.h"

#include <algorithm>
#include <cmath>

#include "planner/PlannerText.h"

namespace rotaglen::plannerwindow {

using namespace planner;

namespace {

// A limit within three times the highest RCF of the curve is drawn on the scale, so the user sees
// how near the run comes to it; one further above would squash the curve flat.
constexpr double kLimitOnScaleWithin = 3;
// Labels of two upright lines closer than this share of the chart's width would overlap.
constexpr double kLabelsApart = 0.05;
constexpr double kHeadroom = 1.1;

} // namespace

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

} // namespace rotaglen::plannerwindow
