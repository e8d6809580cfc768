#include "cli/CatalogueCommands.h"

#include <memory>
#include <stdexcept>

#include "cli/RotorLookup.h"
#include "cli/RotorReport.h"
#include "planner/PlannerText.h"

namespace rotaglen::cli {

namespace {

void AddRotors(CLI::App& app, CommandSet& commands)
{
    struct Options {
        std::string maker, match;
        OutputFormat format = OutputFormat::Table;
    };
    auto options = std::make_shared<Options>();
    CLI::App* sub = commands.subcommand(app, "rotors", "List the rotors with their specifications as stored");
    if (sub == nullptr || !commands.builds(*sub))
        return;
    CLI::Option* maker = sub->add_option("--maker", options->maker,
                                         "Only this maker's rotors: beckman, sorvall or mine (the lab's own)")
                             ->type_name("M");
    CLI::Option* match = sub->add_option("--match", options->match,
                                         "Only rotors whose name contains TEXT, ignoring case and blanks")
                             ->type_name("TEXT");
    AddFormatOption(sub, options->format);
    commands.add(sub, [options, maker, match, &commands]() {
        const planner::RotorSet& rotors = commands.rotors();
        const std::string makerName = maker->count() > 0 ? MakerNamed(options->maker) : "";
        const std::string folded = planner::RotorSet::FoldedName(options->match);
        Report report(RotorColumns());
        for (const planner::Rotor& rotor : rotors.all()) {
            if (!makerName.empty() && rotor.maker != makerName)
                continue;
            if (match->count() > 0 &&
                planner::RotorSet::FoldedName(rotor.name).find(folded) == std::string::npos)
                continue;
            report.addRow(RotorCells(rotor));
        }
        return CommandOutput{report.write(options->format, false), {}};
    });
}

// The figures the planner uses where they are not the rotor's own texts: the k factor and R av
// its radii give (for a lab's rotor entered without them, or where the catalogue's is
// contradicted), the capacity its tubes hold, and the top speed within both its limits. The
// table writes each beside the stored text; CSV and JSON keep the texts as stored and add the
// figures under keys of their own.
void AddFiguresUsed(const planner::Rotor& rotor, std::vector<Column>& columns, std::vector<Cell>& cells)
{
    using namespace planner;
    const auto at = [&](std::string_view key) -> Cell& {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].key == key)
                return cells[i];
        throw std::logic_error("no column " + std::string(key));
    };
    const auto add = [&](std::string key, Cell cell) {
        columns.push_back({std::move(key), "", false, true});
        cells.push_back(std::move(cell));
    };
    const auto figure = [](double value) { return Cell::Number(ExactText(value)); };

    const auto k = KFactorAtMax(rotor);
    if (k && k->source == KSource::Radii) {
        Cell& shown = at("k_factor");
        shown.program = shown.text;
        shown.text = KFactorText(k->value) +
                     (k->contradicted() ? " from its radii (the catalogue's " + StatedText(rotor.texts.kFactor) +
                                              " contradicts them)"
                                        : " (derived from its radii)");
    }
    add("k_factor_used", k ? figure(k->value) : Cell::None());
    add("k_source", k ? Cell::Text(KSourceText(k->source)) : Cell::None());

    const auto rAv = AverageRadiusOf(rotor);
    if (rAv && rAv->fromRadii) {
        Cell& shown = at("r_av");
        shown.program = shown.text;
        shown.text = MmText(rAv->mm) + (rAv->statedMm ? " (midpoint of R min and R max; the catalogue's " +
                                                            MmText(*rAv->statedMm) + " contradicts them)"
                                                      : " (derived: midpoint of R min and R max)");
    }
    add("r_av_used", rAv ? figure(rAv->mm) : Cell::None());
    add("r_av_source", rAv ? Cell::Text(rAv->fromRadii ? "radii" : "catalogue") : Cell::None());

    const auto capacity = CapacityOf(rotor);
    if (capacity && capacity->fromTubes) {
        Cell& shown = at("capacity");
        shown.program = shown.text;
        shown.text = CapacityShown(*capacity, rotor);
    }
    add("capacity_used", capacity ? figure(capacity->ml) : Cell::None());
    add("capacity_source", capacity ? Cell::Text(capacity->fromTubes ? "tubes" : "catalogue") : Cell::None());

    const double topRpm = TopSpeedRpm(rotor);
    if (topRpm < rotor.maxSpeedRpm) {
        Cell& shown = at("max_speed");
        shown.program = shown.text;
        shown.text = WholeText(rotor.maxSpeedRpm) + " (top speed " + WholeText(topRpm) +
                     ": the maximum speed gives " + WholeText(RcfAt(rotor.rMaxMm, rotor.maxSpeedRpm)) +
                     " x g at R max, above the max RCF)";
    }
    add("top_speed", figure(topRpm));
}

void AddShow(CLI::App& app, CommandSet& commands)
{
    struct Options {
        std::string rotor;
        OutputFormat format = OutputFormat::Table;
    };
    auto options = std::make_shared<Options>();
    CLI::App* sub = commands.subcommand(app, "show", "Show one rotor's specifications as stored");
    if (sub == nullptr || !commands.builds(*sub))
        return;
    sub->add_option("ROTOR", options->rotor,
                    "The rotor's name: \"SW 41Ti\", or sw41ti ignoring case and blanks")
        ->required();
    AddFormatOption(sub, options->format);
    commands.add(sub, [options, &commands]() {
        const planner::Rotor& rotor = RotorNamed(commands.rotors(), options->rotor);
        std::vector<Column> columns = RotorColumns();
        std::vector<Cell> cells = RotorCells(rotor);
        AddFiguresUsed(rotor, columns, cells);
        Report report(std::move(columns));
        report.addRow(std::move(cells));
        return CommandOutput{report.write(options->format, true), {}};
    });
}

} // namespace

void AddCatalogueCommands(CLI::App& app, CommandSet& commands)
{
    AddRotors(app, commands);
    AddShow(app, commands);
}

} // namespace rotaglen::cli
