// The chart of the RCF along the tube as the planner itself gives it, for the page's chart test to
// hold the page's drawing against: a native program beside the page, as rotaglen-cli is beside it
// for the figures.
//   chart_lines_of ROTOR (--rpm N | --rcf N) [--radius max|av|min]
// Writes the chart as JSON on stdout; exit 1 where the planner refuses the conversion, 2 on bad use.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "calculator/NumberRules.h"
#include "planner/ChartLines.h"
#include "planner/Conversions.h"
#include "planner/Radius.h"
#include "planner/Result.h"
#include "planner/RotorSet.h"

using namespace rotaglen::planner;

namespace {

nlohmann::ordered_json AxisJson(const ChartAxis& axis)
{
    nlohmann::ordered_json ticks = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < axis.ticks.size(); ++i)
        ticks.push_back({axis.ticks[i], axis.tickTexts[i]});
    return {{"from", axis.from}, {"to", axis.to}, {"ticks", ticks}};
}

int Usage()
{
    std::fprintf(stderr, "usage: chart_lines_of ROTOR (--rpm N | --rcf N) [--radius max|av|min]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    const RotorSet rotors = RotorSet::Catalogue();
    const RotorSet::Found found = rotors.find(argv[1]);
    if (!found.rotor) {
        std::fprintf(stderr, "chart_lines_of: no one rotor named \"%s\"\n", argv[1]);
        return 2;
    }
    const std::string_view unit = argv[2];
    const std::optional<double> value = rotaglen::StrictValue(argv[3]);
    RadiusChoice radius;
    if (argc >= 6 && std::string_view(argv[4]) == "--radius") {
        const std::string_view kind = argv[5];
        radius.kind = kind == "av" ? RadiusKind::Av : kind == "min" ? RadiusKind::Min : RadiusKind::Max;
    }
    if (!value || (unit != "--rpm" && unit != "--rcf"))
        return Usage();
    const Result<Conversion> conversion = unit == "--rpm" ? ConvertSpeed(*found.rotor, *value, radius)
                                                          : ConvertRcf(*found.rotor, *value, radius);
    if (!conversion) {
        std::fprintf(stderr, "chart_lines_of: %s\n", conversion.error().reason.c_str());
        return 1;
    }
    const ChartLines lines = ChartOf(*found.rotor, *conversion);
    nlohmann::ordered_json series = nlohmann::ordered_json::array();
    for (const ChartSeries& line : lines.series) {
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        for (const ChartPoint& point : line.points)
            points.push_back({point.mm, point.rcfG});
        series.push_back({{"key", line.key},
                          {"name", line.name},
                          {"label", line.label},
                          {"labelledPoint", line.labelledPoint},
                          {"points", points}});
    }
    const LineColours light = ColoursOn(0xffffff);
    char rcfColour[8];
    std::snprintf(rcfColour, sizeof rcfColour, "#%06x", unsigned(light.rcf));
    const nlohmann::ordered_json chart = {{"summary", lines.summary},
                                          {"note", lines.note},
                                          {"radiusAxis", AxisJson(lines.radiusAxis)},
                                          {"rcfAxis", AxisJson(lines.rcfAxis)},
                                          {"series", series},
                                          {"rcfColourOnWhite", rcfColour}};
    std::cout << chart.dump() << '\n';
    return 0;
}
