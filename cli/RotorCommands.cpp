#include "cli/RotorCommands.h"

#include <cstring>
#include <memory>
#include <optional>

#include "basics/RegularFile.h"
#include "cli/CommandLineNumbers.h"
#include "cli/MessageText.h"
#include "planner/RotorAnswer.h"
#include "rotorstore/RotorCsv.h"

namespace rotaglen::cli {

namespace {

using rotorstore::Field;
using rotorstore::MyRotor;

// A list of a lab's rotors is a few kilobytes; a bound keeps a file given by mistake (a disk
// image, a log) from filling the memory before it is refused.
constexpr std::size_t kImportMaxBytes = 16 * 1024 * 1024;

const std::string kMaker(planner::kMyRotorsMaker);

struct FigureOption {
    Field field;
    const char* option;
    const char* typeName;
    const char* help;
};

// In the order the catalogue gives a rotor's texts.
const FigureOption kFigureOptions[] = {
    {Field::MaxSpeed, "--max-speed", "N", "The rotor's maximum speed in rpm"},
    {Field::MaxRcf, "--max-rcf", "G",
     "Its maximum RCF in x g at R max, from its manual; default the one the speed and R max give"},
    {Field::RMax, "--r-max", "MM", "R max, its largest radius, in mm"},
    {Field::RMin, "--r-min", "MM", "R min, its smallest radius, in mm"},
    {Field::RAv, "--r-av", "MM", "R av, its average radius, in mm"},
    {Field::Tubes, "--tubes", "TEXT", "Its tubes as free text: \"6 x 13.2\""},
    {Field::Capacity, "--capacity", "ML", "What it holds in all, in ml"},
    {Field::KFactor, "--k-factor", "K",
     "Its k factor at the maximum speed, from its manual; without it the planner works one out from "
     "R max and R min"},
    {Field::Kind, "--kind", "KIND",
     "How it holds its tubes: fixed-angle, swinging-bucket, vertical, near-vertical or unknown"},
};

// The figure options as parsed: the option, to tell whether it was given, and its text.
struct FigureTexts {
    std::vector<std::pair<CLI::Option*, std::string>> given =
        std::vector<std::pair<CLI::Option*, std::string>>(std::size(kFigureOptions));

    bool any() const
    {
        for (const auto& [option, text] : given) {
            if (option->count() > 0)
                return true;
        }
        return false;
    }
};

void AddFigureOptions(CLI::App* sub, FigureTexts& texts, bool adding)
{
    for (std::size_t i = 0; i < std::size(kFigureOptions); ++i) {
        const FigureOption& figure = kFigureOptions[i];
        std::string help = figure.help;
        if (!adding && figure.field != Field::MaxSpeed && figure.field != Field::RMax &&
            figure.field != Field::Kind)
            help += "; \"\" to drop it";
        CLI::Option* option =
            sub->add_option(figure.option, texts.given[i].second, help)->type_name(figure.typeName);
        if (adding && (figure.field == Field::MaxSpeed || figure.field == Field::RMax))
            option->required();
        texts.given[i].first = option;
    }
}

// The given figures written into `rotor`. An edit drops a figure given as "", so that a k factor
// typed by mistake can be taken back; the speed and R max cannot be dropped.
void ApplyFigures(const FigureTexts& texts, MyRotor& rotor, bool editing)
{
    for (std::size_t i = 0; i < std::size(kFigureOptions); ++i) {
        const auto& [option, text] = texts.given[i];
        if (option->count() == 0)
            continue;
        const Field field = kFigureOptions[i].field;
        const std::string name = kFigureOptions[i].option;
        if (field == Field::Tubes) {
            rotor.tubes = text.empty() ? std::nullopt : std::optional<std::string>(text);
            continue;
        }
        if (field == Field::Kind) {
            const auto kind = planner::RotorKindFromName(text);
            if (!kind)
                throw UsageError(
                    "--kind " + Quoted(text) +
                    " is none of fixed-angle, swinging-bucket, vertical, near-vertical or unknown");
            rotor.kind = *kind;
            continue;
        }
        const bool dropped = editing && text.empty() && field != Field::MaxSpeed && field != Field::RMax;
        const std::optional<double> value =
            dropped ? std::nullopt : std::optional<double>(ReadNumber(text, name, NumberRange::AboveZero));
        switch (field) {
        case Field::MaxSpeed:
            rotor.maxSpeedRpm = *value;
            break;
        case Field::MaxRcf:
            rotor.maxRcfG = value;
            break;
        case Field::RMax:
            rotor.rMaxMm = *value;
            break;
        case Field::RMin:
            rotor.rMinMm = value;
            break;
        case Field::RAv:
            rotor.rAvMm = value;
            break;
        case Field::Capacity:
            rotor.capacityMl = value;
            break;
        case Field::KFactor:
            rotor.kFactor = value;
            break;
        case Field::Name:
        case Field::Tubes:
        case Field::Kind:
            break;
        }
    }
}

// A rotor refused or not found is the user's to put right, like any bad usage; a store that cannot
// be read or written is not, and nothing the command line changes will help.
CommandError StoreError(const rotorstore::Failure& failure)
{
    switch (failure.problem) {
    case rotorstore::Problem::BadRotor:
    case rotorstore::Problem::NoSuchRotor:
    case rotorstore::Problem::NoSuchSerial:
        return UsageError(failure.reason);
    case rotorstore::Problem::Refused:
    case rotorstore::Problem::StoreUnreadable:
    case rotorstore::Problem::StoreUnwritable:
        break;
    }
    return Refused(failure.reason);
}

template <class T> const T& Done(const rotorstore::Outcome<T>& outcome)
{
    if (!outcome)
        throw StoreError(outcome.error());
    return outcome.value();
}

// The rotor as kept, in the columns `show` writes.
std::string Kept(const MyRotor& rotor, OutputFormat format)
{
    return Report::Of(planner::ShowAnswer(rotorstore::ToPlannerRotor(rotor))).write(format, true);
}

// A regular file only: opening a named pipe or a terminal would wait for input that may never
// come, and a list of rotors is never one.
std::string ReadInput(const std::string& path)
{
    auto read = basics::ReadRegularFile(path, kImportMaxBytes);
    if (read)
        return std::move(read.value());
    switch (read.error().kind) {
    case basics::FileProblem::Kind::NotAFile:
        throw UsageError(Quoted(path) + " is not a file");
    case basics::FileProblem::Kind::TooLarge:
        throw UsageError(Quoted(path) + " is larger than " + std::to_string(kImportMaxBytes / 1024 / 1024) +
                         " MB: not a list of rotors");
    case basics::FileProblem::Kind::Missing:
    case basics::FileProblem::Kind::Unreadable:
        break;
    }
    throw UsageError("cannot read " + Quoted(path) + ": " + std::strerror(read.error().error));
}

CommandError NotAmongMyRotors(const std::string& name)
{
    return UsageError("no rotor named " + Quoted(name) + " in " + kMaker +
                      " (rotaglen-cli rotor export lists them)");
}

void SetUpAdd(CLI::App* sub, CommandSet& commands)
{
    const CommandSet* set = &commands;
    struct Options {
        std::string name;
        FigureTexts figures;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    sub->add_option("NAME", o->name, "Its name, unlike any catalogue rotor's")->required();
    AddFigureOptions(sub, o->figures, true);
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, set] {
        MyRotor rotor;
        rotor.name = o->name;
        ApplyFigures(o->figures, rotor, false);
        // What the store holds once the add is committed, read back, not the rotor as given.
        MyRotor kept;
        Done(set->store().add(rotor, &kept));
        return CommandOutput{Kept(kept, o->format), {}};
    });
}

void SetUpEdit(CLI::App* sub, CommandSet& commands)
{
    const CommandSet* set = &commands;
    struct Options {
        std::string name, newName;
        FigureTexts figures;
        OutputFormat format = OutputFormat::Table;
    };
    auto o = std::make_shared<Options>();
    sub->add_option("NAME", o->name, "Its name, ignoring case and blanks")->required();
    CLI::Option* rename = sub->add_option("--name", o->newName, "A new name for it")->type_name("NEW");
    AddFigureOptions(sub, o->figures, false);
    AddFormatOption(sub, o->format);
    commands.add(sub, [o, rename, set] {
        if (rename->count() == 0 && !o->figures.any())
            throw UsageError("rotor edit needs a change: --name NEW or a figure such as --max-speed N");
        // The numbers are read first, so that a bad one is refused before the store is opened.
        MyRotor given;
        ApplyFigures(o->figures, given, true);
        // Only the fields given are changed, on the rotor as the store holds it inside the write,
        // so that another edit in between, of other fields, is kept.
        const auto change = [&](MyRotor& rotor) {
            if (rename->count() > 0)
                rotor.name = o->newName;
            ApplyFigures(o->figures, rotor, true);
        };
        MyRotor kept;
        const rotorstore::Status edited = set->store().edit(o->name, change, &kept);
        if (!edited && edited.error().problem == rotorstore::Problem::NoSuchRotor)
            throw NotAmongMyRotors(o->name);
        Done(edited);
        return CommandOutput{Kept(kept, o->format), {}};
    });
}

void SetUpRemove(CLI::App* sub, CommandSet& commands)
{
    const CommandSet* set = &commands;
    auto name = std::make_shared<std::string>();
    sub->add_option("NAME", *name, "Its name, ignoring case and blanks")->required();
    commands.add(sub, [name, set] {
        // The name as it was kept, for the message.
        MyRotor removed;
        const rotorstore::Status done = set->store().remove(*name, &removed);
        if (!done && done.error().problem == rotorstore::Problem::NoSuchRotor)
            throw NotAmongMyRotors(*name);
        Done(done);
        return CommandOutput{"removed " + Quoted(removed.name) + " from " + kMaker + "\n", {}};
    });
}

void SetUpImport(CLI::App* sub, CommandSet& commands)
{
    const CommandSet* set = &commands;
    auto file = std::make_shared<std::string>();
    sub->add_option("FILE", *file, "The CSV file: a header row naming the columns, one rotor a row")
        ->required();
    commands.add(sub, [file, set] {
        const std::string text = ReadInput(*file);
        const std::size_t added = Done(set->store().importCsv(text));
        return CommandOutput{"imported " + std::to_string(added) + (added == 1 ? " rotor" : " rotors") +
                                 " into " + kMaker + "\n",
                             {}};
    });
}

// A column of `rotor export`'s table and JSON, keyed as the CSV export heads it, and its cell of a
// rotor. Every field is named, so a field added to a rotor stops this from compiling until the
// export writes it.
planner::ColumnOf<MyRotor> ExportColumn(Field field)
{
    using Member = std::optional<double> MyRotor::*;
    const auto figure = [](std::optional<double> value) {
        return value ? Cell::Number(rotorstore::FigureText(*value)) : Cell::None();
    };
    const auto figureOf = [figure](Member member) {
        return [figure, member](const MyRotor& rotor) { return figure(rotor.*member); };
    };
    const auto column = [field](std::string heading, bool figures = false) {
        return planner::AnswerColumn{std::string(rotorstore::FieldKey(field)), std::move(heading), figures};
    };
    switch (field) {
    case Field::Name:
        return {column("Rotor"), [](const MyRotor& rotor) { return Cell::Text(rotor.name); }};
    case Field::MaxSpeed:
        return {column("Max speed (rpm)"), [figure](const MyRotor& rotor) { return figure(rotor.maxSpeedRpm); }};
    case Field::MaxRcf:
        return {column("Max RCF (x g)"), figureOf(&MyRotor::maxRcfG)};
    case Field::RMax:
        return {column("R max (mm)"), [figure](const MyRotor& rotor) { return figure(rotor.rMaxMm); }};
    case Field::RMin:
        return {column("R min (mm)"), figureOf(&MyRotor::rMinMm)};
    case Field::RAv:
        return {column("R av (mm)"), figureOf(&MyRotor::rAvMm)};
    case Field::Tubes:
        return {column("Tubes x vol (ml)"),
                [](const MyRotor& rotor) { return rotor.tubes ? Cell::Text(*rotor.tubes) : Cell::None(); }};
    case Field::Capacity:
        return {column("Capacity (ml)", true), figureOf(&MyRotor::capacityMl)};
    case Field::KFactor:
        return {column("k factor", true), figureOf(&MyRotor::kFactor)};
    case Field::Kind:
        return {column("Kind"), [](const MyRotor& rotor) {
                    return rotor.kind == planner::RotorKind::Unknown
                               ? Cell::None()
                               : Cell::Text(std::string(planner::RotorKindName(rotor.kind)));
                }};
    }
    return {column(std::string(rotorstore::FieldLabel(field))), [](const MyRotor&) { return Cell::None(); }};
}

void SetUpExport(CLI::App* sub, CommandSet& commands)
{
    const CommandSet* set = &commands;
    auto format = std::make_shared<OutputFormat>(OutputFormat::Table);
    AddFormatOption(sub, *format);
    commands.add(sub, [format, set] {
        const rotorstore::StoreRead read = Done(set->store().read());
        const std::vector<MyRotor>& rotors = read.rotors;
        std::vector<std::string> leftOut;
        for (const rotorstore::LeftOutRow& row : read.leftOut)
            leftOut.push_back(row.reason);
        // The CSV is the store's own, so that what is exported imports again as it was.
        if (*format == OutputFormat::Csv)
            return CommandOutput{rotorstore::RotorsCsv(rotors), leftOut};
        std::vector<planner::ColumnOf<MyRotor>> columns;
        for (const Field field : rotorstore::kCsvFields)
            columns.push_back(ExportColumn(field));
        Report report(planner::ColumnsOf(columns));
        for (const MyRotor& rotor : rotors)
            report.addRow(planner::CellsOf(columns, rotor));
        return CommandOutput{report.write(*format, false), leftOut};
    });
}

// The subcommands of rotor, in the order its --help lists them.
const Subcommand kRotorSubcommands[] = {
    {"add", "Add one of the lab's rotors, checked as the planner needs it", SetUpAdd},
    {"edit", "Change one of the lab's rotors: the figures given, the others as they were", SetUpEdit},
    {"remove", "Remove one of the lab's rotors", SetUpRemove},
    {"import", "Add every rotor of a CSV file written by rotor export --format csv, or none", SetUpImport},
    {"export", "The lab's rotors with their figures as they were given", SetUpExport},
};

} // namespace

void SetUpRotorGroup(CLI::App* group, CommandSet& commands)
{
    group->require_subcommand(1);
    AddSubcommands(*group, kRotorSubcommands, commands);
}

} // namespace rotaglen::cli
