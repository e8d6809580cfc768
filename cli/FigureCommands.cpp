#include "cli/FigureCommands.h"

#include <cmath>
#include <memory>
#include <optional>

#include "cli/CommandLineNumbers.h"
#include "cli/MessageText.h"
#include "cli/RotorLookup.h"
#include "planner/PlannerText.h"

namespace rotaglen::cli {

namespace {

using namespace rotaglen::planner;

constexpr const char* kRotorHelp = "The rotor's name: \"SW 41Ti\", or sw41ti ignoring case and blanks";

// What people must know before they trust a time worked out from k factors.
constexpr const char* kKFactorCaveat =
    "k factors hold for tubes filled to R min and ignore temperature and viscosity; published values\n"
    "differ from the radii-based ones for a few rotors.\n";

// A figure as the planner writes it. A figure past the range of a double (a run time of 1e308
// minutes scaled up) has no digits to show: it is refused rather than written as "inf".
Cell Figure(double value, std::string (*text)(double))
{
    if (!std::isfinite(value))
        throw Refused("the result is too large to compute");
    return Cell::Number(text(value));
}

std::string RefusalMessage(const Refusal& refusal)
{
    if (!refusal.reason.empty())
        return refusal.reason;
    switch (refusal.kind) {
    case RefusalKind::RpmTooHigh:
        return "RPM too high for this rotor!";
    case RefusalKind::RcfTooHigh:
        return "RCF too high for this rotor!";
    case RefusalKind::NotKnown:
        return "a figure this needs is not known for this rotor";
    case RefusalKind::NoRadius:
        return "the adapter leaves no radius";
    case RefusalKind::NotComputable:
        break;
    }
    return "no figure comes from these inputs";
}

template <class T> T Computed(const Result<T>& result)
{
    if (!result)
        throw Refused(RefusalMessage(result.refusal()));
    return result.value();
}

// A speed given as --rpm N or as --rcf G at R max. A k factor needs the rotor to turn, so those
// commands ask for a speed above 0.
std::optional<Speed> SpeedGiven(const CLI::Option* rpm, const std::string& rpmText, const CLI::Option* rcf,
                                const std::string& rcfText)
{
    if (rpm->count() > 0)
        return Speed{Speed::Kind::Rpm, ReadNumber(rpmText, rpm->get_name(), NumberRange::AboveZero)};
    if (rcf->count() > 0)
        return Speed{Speed::Kind::Rcf, ReadNumber(rcfText, rcf->get_name(), NumberRange::AboveZero)};
    return std::nullopt;
}

std::optional<RadiusKind> NamedRadius(const std::string& text)
{
    std::string lower;
    for (const char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "max")
        return RadiusKind::Max;
    if (lower == "av")
        return RadiusKind::Av;
    if (lower == "min")
        return RadiusKind::Min;
    return std::nullopt;
}

CLI::Option* AddSpeedOption(CLI::App* sub, const std::string& name, std::string& value,
                            const std::string& help)
{
    return sub->add_option(name, value, help)->type_name(name.ends_with("rpm") ? "N" : "G");
}

std::string WithCaveat(OutputFormat format, std::string text)
{
    return format == OutputFormat::Table ? text + "\n" + kKFactorCaveat : text;
}

void AddConvert(CLI::App& app, CommandSet& commands)
{
    struct Options {
        std::string rotor, rcf, rpm, radius = "max", adapter = "0";
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    CLI::App* sub =
        commands.subcommand(app, "convert", "RCF to speed, or speed to RCF, at a radius of the rotor");
    if (sub == nullptr || !commands.builds(*sub))
        return;
    sub->add_option("ROTOR", o->rotor, kRotorHelp)->required();
    CLI::Option* rcf =
        AddSpeedOption(sub, "--rcf", o->rcf, "The RCF in x g at the radius, to find its speed");
    CLI::Option* rpm =
        AddSpeedOption(sub, "--rpm", o->rpm, "The speed in rpm, to find its RCF at the radius");
    rcf->excludes(rpm);
    sub->add_option("--radius", o->radius, "max, av, min (the rotor's radii) or a radius in mm; default max")
        ->type_name("R");
    sub->add_option("--adapter", o->adapter, "An adapter's height in mm, taken off the radius; default 0")
        ->type_name("MM");
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, rcf, rpm, &commands]() {
        if (rcf->count() == 0 && rpm->count() == 0)
            throw UsageError("convert needs --rcf G or --rpm N");
        const Rotor& rotor = RotorNamed(commands.rotors(), o->rotor);
        RadiusChoice radius;
        if (const auto named = NamedRadius(o->radius)) {
            radius.kind = *named;
        } else {
            radius.kind = RadiusKind::Mm;
            radius.mm = ReadNumber(o->radius, "--radius", NumberRange::AboveZero);
        }
        radius.adapterMm = ReadNumber(o->adapter, "--adapter", NumberRange::NotNegative);
        const Conversion c =
            rcf->count() > 0
                ? Computed(ConvertRcf(rotor, ReadNumber(o->rcf, "--rcf", NumberRange::NotNegative), radius))
                : Computed(
                      ConvertSpeed(rotor, ReadNumber(o->rpm, "--rpm", NumberRange::NotNegative), radius));
        Report report({{"rotor", "Rotor"},
                       {"maker", "Maker"},
                       {"radius", "Radius"},
                       {"radius_mm", "Radius (mm)"},
                       {"rpm", "RPM"},
                       {"rcf", "RCF (x g)"}});
        report.addRow({Cell::Text(rotor.name), Cell::Text(rotor.maker), Cell::Text(RadiusKindText(c.radius)),
                       Figure(c.radiusMm, MmText), Figure(c.speedRpm, WholeText), Figure(c.rcfG, WholeText)});
        return CommandOutput{report.write(o->format, true), {}};
    });
}

void AddTime(CLI::App& app, CommandSet& commands)
{
    struct Options {
        std::string from, minutes, to, fromRpm, fromRcf, toRpm, toRcf;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    CLI::App* sub =
        commands.subcommand(app, "time", "The run time in another rotor that pellets like a given run");
    if (sub == nullptr || !commands.builds(*sub))
        return;
    sub->add_option("FROM_ROTOR", o->from, "The rotor of the run you have: " + std::string(kRotorHelp))
        ->required();
    sub->add_option("MINUTES", o->minutes, "The run's time in minutes")->required();
    sub->add_option("TO_ROTOR", o->to, "The rotor you will use")->required();
    CLI::Option* fromRpm = AddSpeedOption(sub, "--from-rpm", o->fromRpm, "The given run's speed in rpm");
    CLI::Option* fromRcf =
        AddSpeedOption(sub, "--from-rcf", o->fromRcf, "The given run's RCF in x g at R max");
    CLI::Option* toRpm = AddSpeedOption(sub, "--to-rpm", o->toRpm, "Your speed in rpm; default the maximum");
    CLI::Option* toRcf = AddSpeedOption(sub, "--to-rcf", o->toRcf, "Your RCF in x g at R max");
    fromRpm->excludes(fromRcf);
    toRpm->excludes(toRcf);
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, fromRpm, fromRcf, toRpm, toRcf, &commands]() {
        if (fromRpm->count() == 0 && fromRcf->count() == 0)
            throw UsageError("time needs the given run's speed: --from-rpm N or --from-rcf G");
        const Rotor& from = RotorNamed(commands.rotors(), o->from);
        const double minutes = ReadNumber(o->minutes, "MINUTES", NumberRange::NotNegative);
        const Rotor& to = RotorNamed(commands.rotors(), o->to);
        const Speed fromSpeed = *SpeedGiven(fromRpm, o->fromRpm, fromRcf, o->fromRcf);
        const std::optional<Speed> toSpeed = SpeedGiven(toRpm, o->toRpm, toRcf, o->toRcf);
        const RunTime run = Computed(TimeAcross(from, minutes, fromSpeed, to, toSpeed));

        Report report({{"leg", "Run"},
                       {"rotor", "Rotor"},
                       {"rpm", "RPM"},
                       {"k_factor", "k factor"},
                       {"k_source", "k from"},
                       {"minutes", "Minutes"}});
        for (const auto& [leg, name] : {std::pair{&run.from, "from"}, std::pair{&run.to, "to"}}) {
            report.addRow({Cell::Text(name), Cell::Text(leg->rotor->name), Figure(leg->speedRpm, WholeText),
                           Figure(leg->k.value, KFactorText), Cell::Text(KSourceText(leg->k.source)),
                           Figure(leg->minutes, MinutesText)});
        }
        if (o->format != OutputFormat::Json)
            return CommandOutput{WithCaveat(o->format, report.write(o->format, false)), {}};
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        for (std::size_t row = 0; row < 2; ++row) {
            nlohmann::ordered_json leg = report.jsonObject(row);
            const std::string name = leg["leg"];
            leg.erase("leg");
            json[name] = leg;
        }
        return CommandOutput{JsonText(json), {}};
    });
}

void AddPellet(CLI::App& app, CommandSet& commands)
{
    struct Options {
        std::string rotor, svedberg, rpm, rcf;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    CLI::App* sub =
        commands.subcommand(app, "pellet", "How long a particle of S Svedberg units takes to pellet");
    if (sub == nullptr || !commands.builds(*sub))
        return;
    sub->add_option("ROTOR", o->rotor, kRotorHelp)->required();
    sub->add_option("--svedberg", o->svedberg, "The particle's sedimentation coefficient in Svedberg units")
        ->type_name("S")
        ->required();
    CLI::Option* rpm = AddSpeedOption(sub, "--rpm", o->rpm, "The speed in rpm; default the maximum");
    CLI::Option* rcf = AddSpeedOption(sub, "--rcf", o->rcf, "The RCF in x g at R max");
    rpm->excludes(rcf);
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, rpm, rcf, &commands]() {
        const Rotor& rotor = RotorNamed(commands.rotors(), o->rotor);
        const double svedberg = ReadNumber(o->svedberg, "--svedberg", NumberRange::AboveZero);
        const Pelleting p = Computed(PelletingTime(rotor, svedberg, SpeedGiven(rpm, o->rpm, rcf, o->rcf)));
        Report report({{"rotor", "Rotor"},
                       {"maker", "Maker"},
                       {"rpm", "RPM"},
                       {"k_factor", "k factor"},
                       {"k_source", "k from"},
                       {"svedberg", "Svedberg (S)"},
                       {"hours", "Hours"},
                       {"minutes", "Minutes"}});
        report.addRow({Cell::Text(rotor.name), Cell::Text(rotor.maker), Figure(p.speedRpm, WholeText),
                       Figure(p.k.value, KFactorText), Cell::Text(KSourceText(p.k.source)),
                       Figure(p.svedberg, DensityText), Figure(p.hours, HoursText),
                       Figure(p.hours * 60, MinutesText)});
        return CommandOutput{WithCaveat(o->format, report.write(o->format, true)), {}};
    });
}

void AddDerate(CLI::App& app, CommandSet& commands)
{
    struct Options {
        std::string rotor, density, ratedDensity;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    CLI::App* sub = commands.subcommand(app, "derate", "The highest speed allowed for a dense sample");
    if (sub == nullptr || !commands.builds(*sub))
        return;
    sub->add_option("ROTOR", o->rotor, kRotorHelp)->required();
    sub->add_option("--density", o->density, "The sample's density in g/ml")->type_name("D")->required();
    CLI::Option* rated =
        sub->add_option("--rated-density", o->ratedDensity,
                        "The density the rotor is rated for, from its manual; default 1.2 g/ml")
            ->type_name("D0");
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, rated, &commands]() {
        const Rotor& rotor = RotorNamed(commands.rotors(), o->rotor);
        const double density = ReadNumber(o->density, "--density", NumberRange::AboveZero);
        const double ratedDensity =
            rated->count() > 0 ? ReadNumber(o->ratedDensity, "--rated-density", NumberRange::AboveZero)
                               : kDefaultRatedDensity;
        const Derating d = Computed(Derate(rotor, density, ratedDensity));
        Report report({{"rotor", "Rotor"},
                       {"maker", "Maker"},
                       {"density", "Density (g/ml)"},
                       {"rated_density", "Rated for (g/ml)"},
                       {"max_speed", "Max speed (rpm)"},
                       {"derated_speed", "Allowed speed (rpm)"},
                       {"derated_rcf", "Its RCF (x g)"}});
        report.addRow({Cell::Text(rotor.name), Cell::Text(rotor.maker), Figure(d.density, DensityText),
                       Figure(d.ratedDensity, DensityText), Figure(rotor.maxSpeedRpm, WholeText),
                       Figure(d.speedRpm, WholeText), Figure(d.rcfG, WholeText)});
        return CommandOutput{report.write(o->format, true), {}};
    });
}

std::string ColumnHeading(const std::string& key)
{
    static const std::pair<const char*, const char*> kHeadings[] = {{"rotor", "Rotor"},
                                                                    {"maker", "Maker"},
                                                                    {"rpm", "RPM"},
                                                                    {"rcf", "RCF at R max"},
                                                                    {"k_factor", "k factor"},
                                                                    {"k_source", "k from"},
                                                                    {"minutes", "Minutes"},
                                                                    {"capacity", "Capacity (ml)"},
                                                                    {"tubes", "Tubes x vol (ml)"}};
    for (const auto& [column, heading] : kHeadings) {
        if (key == column)
            return heading;
    }
    return key;
}

void AddCompare(CLI::App& app, CommandSet& commands)
{
    struct Options {
        std::string rcf, radius = "max", maker, minCapacity, density, reference, minutes, rpm;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    CLI::App* sub = commands.subcommand(
        app, "compare", "Every rotor that can run the job, by the time it takes or by its k factor");
    if (sub == nullptr || !commands.builds(*sub))
        return;
    CLI::Option* rcf = AddSpeedOption(
        sub, "--rcf", o->rcf,
        "Run each rotor at the speed giving G x g at --radius (and the reference run at G x g)");
    CLI::Option* radius =
        sub->add_option("--radius", o->radius, "Where --rcf is taken: max, av or min; default max")
            ->type_name("R")
            ->check(CLI::IsMember({"max", "av", "min"}));
    radius->needs(rcf);
    CLI::Option* maker = sub->add_option("--maker", o->maker,
                                         "Only this maker's rotors: beckman, sorvall or mine (the lab's own)")
                             ->type_name("M");
    CLI::Option* capacity =
        sub->add_option("--min-capacity", o->minCapacity, "Only rotors holding at least ML ml")
            ->type_name("ML");
    CLI::Option* density =
        sub->add_option("--density", o->density, "The sample's density in g/ml; lowers the maximum speeds")
            ->type_name("D");
    CLI::Option* reference =
        sub->add_option("--reference", o->reference, "The rotor of a run to match: minutes for each rotor")
            ->type_name("ROTOR");
    CLI::Option* minutes =
        sub->add_option("--minutes", o->minutes, "The reference run's time in minutes")->type_name("T");
    CLI::Option* rpm = AddSpeedOption(sub, "--rpm", o->rpm, "The reference run's speed in rpm");
    reference->needs(minutes);
    minutes->needs(reference);
    rpm->needs(reference);
    rpm->excludes(rcf);
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, rcf, maker, capacity, density, reference, rpm, &commands]() {
        const RotorSet& rotors = commands.rotors();
        CompareQuery query;
        if (reference->count() > 0) {
            if (rpm->count() == 0 && rcf->count() == 0)
                throw UsageError("--reference needs the reference run's speed: --rpm N or --rcf G");
            CompareQuery::Reference ref;
            ref.rotor = &RotorNamed(rotors, o->reference);
            ref.minutes = ReadNumber(o->minutes, "--minutes", NumberRange::NotNegative);
            ref.speed = *SpeedGiven(rpm, o->rpm, rcf, o->rcf);
            query.reference = ref;
        }
        if (rcf->count() > 0) {
            query.rcfG = ReadNumber(o->rcf, "--rcf", NumberRange::AboveZero);
            query.radius = *NamedRadius(o->radius);
        }
        if (maker->count() > 0)
            query.maker = MakerNamed(o->maker);
        commands.needOwnRotors(query.maker.value_or(""));
        if (capacity->count() > 0)
            query.minCapacityMl = ReadNumber(o->minCapacity, "--min-capacity", NumberRange::NotNegative);
        if (density->count() > 0)
            query.density = ReadNumber(o->density, "--density", NumberRange::AboveZero);
        const Comparison comparison = Computed(Compare(rotors, query));
        const bool withMinutes = query.reference.has_value();

        std::vector<Column> columns;
        std::vector<bool> textColumns;
        for (const std::string& key : ComparisonColumns(withMinutes)) {
            columns.push_back({key, ColumnHeading(key), key == "capacity"});
            textColumns.push_back(key == "rotor" || key == "maker" || key == "k_source" || key == "tubes");
        }
        const auto cellsOf = [&](const CompareRow& row, std::vector<Cell> cells = {}) {
            // Checked as Figure checks, so that no "inf" reaches a table or a JSON number.
            if (!std::isfinite(row.speedRpm) || !std::isfinite(row.rcfAtRMaxG) ||
                !std::isfinite(row.k.value) || (row.minutes && !std::isfinite(*row.minutes)))
                throw Refused("the result is too large to compute");
            std::vector<std::string> fields = ComparisonFields(row, withMinutes);
            cells.clear();
            cells.reserve(fields.size());
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (textColumns[i])
                    cells.push_back(Cell::Text(std::move(fields[i])));
                else
                    cells.push_back(fields[i].empty() ? Cell::None() : Cell::Number(std::move(fields[i])));
            }
            return cells;
        };

        CommandOutput output;
        if (o->format == OutputFormat::Json) {
            // About the bytes a row takes, so that the whole catalogue is written without regrowing.
            constexpr std::size_t kJsonBytesPerRow = 256;
            PrettyJson json;
            json.reserve((comparison.rows.size() + comparison.leftOut.size()) * kJsonBytesPerRow);
            // Each row written as it is made: a table needs every row for its widths, JSON does not.
            const auto writeRows = [&] {
                json.beginArray();
                std::vector<Cell> cells; // one row's, its room kept for the next
                for (const CompareRow& row : comparison.rows) {
                    cells = cellsOf(row, std::move(cells));
                    Report::WriteJsonObject(json, columns, cells);
                }
                json.endArray();
            };
            if (comparison.leftOut.empty()) {
                writeRows();
            } else {
                json.beginObject();
                json.key("rows");
                writeRows();
                json.key("left_out");
                json.beginArray();
                for (const LeftOut& left : comparison.leftOut) {
                    json.beginObject();
                    json.key("rotor");
                    json.string(left.rotor->name);
                    json.key("reason");
                    json.string(left.reason);
                    json.endObject();
                }
                json.endArray();
                json.endObject();
            }
            output.out = std::move(json).text();
            return output;
        }
        Report report(columns);
        for (const CompareRow& row : comparison.rows)
            report.addRow(cellsOf(row));
        output.out = o->format == OutputFormat::Csv ? ComparisonCsv(comparison, withMinutes)
                                                    : WithCaveat(o->format, report.table());
        if (!comparison.leftOut.empty()) {
            // The planner's reasons mostly begin with the rotor's name already.
            std::string note = "left out:";
            for (std::size_t i = 0; i < comparison.leftOut.size(); ++i) {
                const LeftOut& left = comparison.leftOut[i];
                const bool named = left.reason.starts_with(left.rotor->name + ":");
                note += std::string(i == 0 ? " " : "; ") +
                        (named ? left.reason : left.rotor->name + ": " + left.reason);
            }
            output.notes.push_back(note);
        }
        return output;
    });
}

} // namespace

void AddFigureCommands(CLI::App& app, CommandSet& commands)
{
    AddConvert(app, commands);
    AddTime(app, commands);
    AddPellet(app, commands);
    AddDerate(app, commands);
    AddCompare(app, commands);
}

} // namespace rotaglen::cli
