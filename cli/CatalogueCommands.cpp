#include "cli/CatalogueCommands.h"

#include <memory>

#include "cli/RotorLookup.h"

namespace rotaglen::cli {

namespace {

std::vector<Column> RotorColumns()
{
    return {{"rotor", "Rotor"},
            {"maker", "Maker"},
            {"max_speed", "Max speed (rpm)", true},
            {"max_rcf", "Max RCF (x g)", true},
            {"r_max", "R max (mm)", true},
            {"r_min", "R min (mm)", true},
            {"r_av", "R av (mm)", true},
            {"tubes_vol", "Tubes x vol (ml)"},
            {"capacity", "Capacity (ml)", true},
            {"k_factor", "k factor", true}};
}

std::vector<Cell> RotorCells(const planner::Rotor& rotor)
{
    const planner::RotorTexts& t = rotor.texts;
    std::vector<Cell> cells{Cell::Text(rotor.name), Cell::Text(rotor.maker)};
    for (const std::string* text :
         {&t.maxSpeed, &t.maxRcf, &t.rMax, &t.rMin, &t.rAv, &t.tubesVol, &t.capacity, &t.kFactor})
        cells.push_back(Cell::Text(*text));
    return cells;
}

void AddRotors(CLI::App& app, CommandSet& commands)
{
    struct Options {
        std::string maker, match;
        OutputFormat format = OutputFormat::Table;
    };
    auto options = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand("rotors", "List the rotors with their specifications as stored");
    CLI::Option* maker =
        sub->add_option("--maker", options->maker, "Only this maker's rotors: beckman or sorvall")
            ->type_name("M");
    CLI::Option* match = sub->add_option("--match", options->match,
                                         "Only rotors whose name contains TEXT, ignoring case and blanks")
                             ->type_name("TEXT");
    AddFormatOption(sub, options->format);
    commands.add(sub, [options, maker, match, &commands]() {
        const planner::RotorSet& rotors = commands.rotors();
        const std::string makerName = maker->count() > 0 ? MakerNamed(rotors, options->maker) : "";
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

void AddShow(CLI::App& app, CommandSet& commands)
{
    struct Options {
        std::string rotor;
        OutputFormat format = OutputFormat::Table;
    };
    auto options = std::make_shared<Options>();
    CLI::App* sub = app.add_subcommand("show", "Show one rotor's specifications as stored");
    sub->add_option("ROTOR", options->rotor,
                    "The rotor's name: \"SW 41Ti\", or sw41ti ignoring case and blanks")
        ->required();
    AddFormatOption(sub, options->format);
    commands.add(sub, [options, &commands]() {
        Report report(RotorColumns());
        report.addRow(RotorCells(RotorNamed(commands.rotors(), options->rotor)));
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
