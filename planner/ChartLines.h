#pragma once

// What the chart of the RCF along the tube shows, worked out from the rotor and the conversion, so
// that its scale, its words and its colours are tested as data, and the window and the web page
// draw the very same chart: each only maps these figures onto its own drawing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "planner/Conversions.h"
#include "planner/Rotor.h"

namespace rotaglen::planner {

// An axis as drawn: its ends, and a tick at each figure of `ticks`, from one end to the other in
// equal steps of a round figure (1, 2 or 5 times a power of ten, never below 1), with its words.
struct ChartAxis {
    double from = 0;
    double to = 0;
    std::vector<double> ticks;
    std::vector<std::string> tickTexts;
};

struct ChartPoint {
    double mm = 0;
    double rcfG = 0;
};

// One line of the chart: its points, and the short label that stands beside it at one of them.
struct ChartSeries {
    std::string key;                // "rcf", "maxRcf", "rAv", "chosen"
    std::string name;               // the legend's words
    std::vector<ChartPoint> points; // none: not drawn (the limit off the scale, no R av)
    std::string label;              // beside the line; empty: none
    int labelledPoint = -1;         // the point the label stands at
};

struct ChartLines {
    // The curve: the RCF from its inner end to R max. Where R min is not known the tube's inner end
    // is not either, and the curve runs from the axis, where the RCF is 0.
    double fromMm = 0;
    double toMm = 0; // R max
    double fromRcfG = 0;
    double toRcfG = 0;
    bool fromAxis = false;
    double speedRpm = 0;
    // The axes' ranges: the radius shown, and the RCF up to a little above the highest figure drawn.
    double radiusFromMm = 0;
    double radiusToMm = 0;
    double rcfTopG = 0;
    // The rotor's maximum RCF: a line where it falls within the scale, only named in the legend
    // where it lies far above it (a 500 x g run in a rotor of 288000 x g would be a flat line).
    double maxRcfG = 0;
    bool maxRcfOnScale = false;
    std::optional<double> rAvMm;
    double chosenMm = 0;
    double chosenRcfG = 0;
    // The chosen radius's label halfway up its line, where R av's at the top would hide it.
    bool chosenLabelLow = false;
    // The legend's words for each line, with its figure, so that each is told apart by its words
    // and not only by its colour.
    std::string rcfName, maxRcfName, rAvName, chosenName;
    // Above the chart: what it cannot show as a line (the limit off the scale, the missing R min).
    std::string note;
    std::string summary; // the chart in words, for screen readers

    // The axes as drawn, rounded out from the radius and RCF ranges above, and the lines on them in
    // the order they are drawn: the curve, the limit, R av, the chosen radius.
    ChartAxis radiusAxis, rcfAxis;
    std::vector<ChartSeries> series;
};

// The chart for `conversion` in `rotor`.
ChartLines ChartOf(const Rotor& rotor, const Conversion& conversion);

// The axis from `from` to `to`, widened to round figures at both ends.
ChartAxis RoundedAxis(double from, double to);

// A step of 1, 2 or 5 times a power of ten that cuts `span` into at most about `steps` parts.
double RoundStep(double span, double steps);

// Colours as 0xRRGGBB.
struct LineColours {
    std::uint32_t rcf = 0, maxRcf = 0, rAv = 0, chosen = 0;
};

// The contrast of two colours as the web's accessibility guidelines measure it, from 1 (the same
// luminance) to 21 (black on white).
double ContrastRatio(std::uint32_t a, std::uint32_t b);

// The lines' colours on a background: a hue for each, in the shade that stands out more against
// it, and never less than 3:1 against it (lines and large text need that much to be seen).
LineColours ColoursOn(std::uint32_t background);

} // namespace rotaglen::planner
