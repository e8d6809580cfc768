#include "cli/RunCli.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CommandSet.h"
#include "cli/CommandTable.h"
#include "cli/MessageText.h"
#include "planner/Makers.h"
#include "storechoice/MyRotorsStore.h"

namespace rotaglen::cli {

namespace {

constexpr const char* kProgram = "rotaglen-cli";
constexpr std::size_t kMessageMax = 1000;
// As wide as the options' lines below it.
constexpr std::size_t kDescriptionWidth = 100;

// What the tool does, above its usage. The catalogue's makers and its count of rotors are the
// catalogue's own, so that a maker added to it is named here and in the manual made from this.
std::string Description()
{
    std::string description =
        Wrapped("Plans laboratory centrifuge runs over Rotaglen's catalogue of " + planner::CatalogueRotorsNamed() +
                    " rotors and the lab's own: RCF and speed at any radius, run times matched across rotors by k "
                    "factor, pelleting times, speed limits for dense samples, and which rotor does a job soonest.",
                kDescriptionWidth);
    description.pop_back(); // CLI11 ends the paragraph itself
    return description;
}

constexpr const char* kFooter =
    "Every subcommand takes --help. Numbers are plain decimals with \".\": 12000, 1.5, 1.2e4.\n"
    "My rotors, the register and the run log are kept where --store or ROTAGLEN_STORE says: a SQLite\n"
    "file, or the facility's PostgreSQL database (postgresql://...).\n"
    "Exit status: 0 done; 1 refused by a rotor's limit or not computable for it; 2 bad usage.";

void SetUpApp(CLI::App& app)
{
    app.set_version_flag("--version", std::string(kProgram) + " " + ROTAGLEN_VERSION,
                         "Show the version and exit");
    app.require_subcommand(1);
    app.footer(kFooter);
    app.get_formatter()->column_width(34);
}

// The subcommand the user named, down to the last level ("rotor add"); the tool itself when none.
const CLI::App* Chosen(const CLI::App& app)
{
    const CLI::App* chosen = &app;
    while (!chosen->get_subcommands().empty())
        chosen = chosen->get_subcommands().front();
    return chosen;
}

std::string HelpHint(const CLI::App& app, const CLI::App* chosen = nullptr)
{
    std::string command;
    for (const CLI::App* level = chosen ? chosen : Chosen(app); level != &app; level = level->get_parent())
        command = " " + level->get_name() + command;
    return "Run '" + std::string(kProgram) + command + " --help' for how to use it.";
}

// Left to the parser, a mistyped subcommand would only be "a subcommand is required", at the top
// and within a group such as "rotor".
struct Unknown {
    std::string message;
    const CLI::App* group;
};

std::optional<Unknown> UnknownSubcommand(const CLI::App& app, std::span<const std::string> args)
{
    const CLI::App* group = &app;
    for (const std::string& word : args) {
        if (word.starts_with("-"))
            return std::nullopt;
        const std::vector<const CLI::App*> subs =
            group->get_subcommands([](const CLI::App*) { return true; });
        if (subs.empty())
            return std::nullopt;
        std::string names;
        const CLI::App* next = nullptr;
        for (const CLI::App* sub : subs) {
            names += (names.empty() ? "" : ", ") + sub->get_name();
            if (word == sub->get_name())
                next = sub;
        }
        if (next == nullptr)
            return Unknown{"unknown subcommand " + Quoted(word) + "; the subcommands" +
                               (group == &app ? std::string() : " of " + group->get_name()) + " are " + names,
                           group};
        group = next;
    }
    return std::nullopt;
}

void Fail(std::ostream& err, const std::string& message, const std::string& hint = {})
{
    err << kProgram << ": " << OneLine(message, kMessageMax) << "\n";
    if (!hint.empty())
        err << hint << "\n";
}

int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err,
        const std::filesystem::path& storeFile, rotorlog::Instant now)
{
    CLI::App app(Description(), kProgram);
    SetUpApp(app);
    // Before the subcommands are added, so that every one of them takes --store too, after its name.
    app.fallthrough();
    std::string storeNamed;
    CLI::Option* storeOption =
        app.add_option("--store", storeNamed,
                       "Where My rotors, the register and the run log are kept: a SQLite file's path, or a PostgreSQL URI "
                       "(postgresql://...) for the facility's store; default $ROTAGLEN_STORE, else the "
                       "lab's file")
            ->type_name("STORE");
    // Chosen once the command line is parsed, and only when a subcommand uses the store.
    const auto storeName = [&]() -> std::string {
        if (storeOption->count() > 0)
            return storeNamed;
        if (const auto named = storechoice::StoreFromEnvironment())
            return *named;
        return storeFile.string();
    };
    std::unique_ptr<storechoice::MyRotorsStore> chosenStore;
    const auto storeOf = [&]() -> storechoice::MyRotorsStore& {
        if (!chosenStore) {
            const std::string named = storeName();
            chosenStore = storechoice::NamesFacilityStore(named) ? storechoice::OpenStore(named)
                                                                 : storechoice::LabStore(named);
        }
        return *chosenStore;
    };
    // Read only when a subcommand asks for rotors, so that --help and bad usage never touch the
    // store. A store that cannot be read leaves the catalogue, and one line saying why. A rotor
    // named on the command line is looked up by its name, without reading the store's others where
    // that can be; each set read is kept for the run, as the rotors found in it are used to its end.
    std::optional<rotorstore::PlannerRotors> loaded;
    std::deque<rotorstore::PlannerRotors> readForNames;
    CommandSet commands(
        storeOf,
        [&]() -> const planner::RotorSet& {
            if (!loaded)
                loaded = storechoice::LoadPlannerRotors(storeOf());
            return loaded->rotors;
        },
        [&]() -> std::optional<std::string> {
            if (loaded && loaded->storeProblem)
                return loaded->storeProblem->reason;
            for (const rotorstore::PlannerRotors& set : readForNames)
                if (set.storeProblem)
                    return set.storeProblem->reason;
            return std::nullopt;
        },
        [&](std::string_view name) -> const planner::RotorSet& {
            if (loaded)
                return loaded->rotors;
            return readForNames.emplace_back(storechoice::LoadPlannerRotorsFor(storeOf(), name)).rotors;
        });
    // What the run read of the store, for its warnings: the whole of it where it was read whole.
    const auto readOfStore = [&]() -> const rotorstore::PlannerRotors* {
        if (loaded)
            return &*loaded;
        const rotorstore::PlannerRotors* read = readForNames.empty() ? nullptr : &readForNames.front();
        for (const rotorstore::PlannerRotors& set : readForNames) {
            if (set.storeProblem || !set.leftOut.empty())
                return &set;
        }
        return read;
    };
    bool refusedForStore = false;
    const auto warnStore = [&] {
        const rotorstore::PlannerRotors* read = readOfStore();
        if (read == nullptr)
            return;
        if (read->storeProblem && !refusedForStore)
            err << kProgram << ": " << OneLine(read->storeProblem->reason, kMessageMax) << "\n";
        for (const std::string& line : rotorstore::LeftOutLines(read->leftOut))
            err << kProgram << ": " << OneLine(line, kMessageMax) << "\n";
    };
    commands.setNow(now);
    commands.setStoreName(storeName);
    AddSubcommands(app, ToolSubcommands(), commands);

    if (const auto unknown = UnknownSubcommand(app, args)) {
        Fail(err, unknown->message, HelpHint(app, unknown->group));
        return kExitUsage;
    }
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ExtrasError& e) {
        // CLI11 writes the words it did not expect back to front when it was handed them that way;
        // they are listed here as they were typed.
        const std::vector<std::string> extras = app.remaining(true);
        std::string words;
        for (const std::string& word : extras)
            words += (words.empty() ? "" : " ") + word;
        Fail(err,
             extras.empty() ? std::string(e.what())
                            : std::string(extras.size() > 1 ? "The following arguments were not expected: "
                                                            : "The following argument was not expected: ") +
                                  words,
             HelpHint(app));
        return kExitUsage;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // --help and --version: what CLI11 writes, to stdout, and nothing else.
            std::ostringstream text, ignored;
            app.exit(e, text, ignored);
            out << text.str();
            return kExitDone;
        }
        Fail(err, e.what(), HelpHint(app));
        return kExitUsage;
    }

    if (storeOption->count() > 0 && storeNamed.empty()) {
        Fail(err, "--store needs a SQLite file's path or a PostgreSQL URI", HelpHint(app));
        return kExitUsage;
    }
    const CLI::App* chosen = Chosen(app);
    const CommandAction* action = commands.actionFor(chosen);
    if (action == nullptr) {
        Fail(err, "no action for " + chosen->get_name());
        return kExitRefused;
    }
    try {
        const CommandOutput output = (*action)();
        warnStore();
        out << output.out;
        if (output.write)
            output.write(out);
        for (const std::string& note : output.notes)
            err << kProgram << ": " << OneLine(note) << "\n";
        return kExitDone;
    } catch (const CommandError& e) {
        const rotorstore::PlannerRotors* read = readOfStore();
        refusedForStore = read && read->storeProblem && e.message() == read->storeProblem->reason;
        warnStore();
        Fail(err, e.message(), e.exitStatus() == kExitUsage ? HelpHint(app) : "");
        return e.exitStatus();
    }
}

} // namespace

void AddFormatOption(CLI::App* subcommand, OutputFormat& format)
{
    subcommand->add_option("--format", format, "table (default, for people), csv (RFC 4180) or json")
        ->type_name("F")
        ->transform(
            CLI::CheckedTransformer(std::map<std::string, OutputFormat>{{"table", OutputFormat::Table},
                                                                        {"csv", OutputFormat::Csv},
                                                                        {"json", OutputFormat::Json}},
                                    CLI::ignore_case)
                .description(""));
}

static rotorlog::Instant SystemNow()
{
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    return RunCli(args, out, err, rotorstore::RotorStore::DefaultPath(), SystemNow());
}

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err, rotorlog::Instant now)
{
    return RunCli(args, out, err, rotorstore::RotorStore::DefaultPath(), now);
}

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err,
           const std::filesystem::path& storeFile)
{
    return RunCli(args, out, err, storeFile, SystemNow());
}

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err,
           const std::filesystem::path& storeFile, rotorlog::Instant now)
{
    try {
        return Run(args, out, err, storeFile, now);
    } catch (const std::bad_alloc&) {
        Fail(err, "out of memory");
    } catch (const std::exception& e) {
        Fail(err, std::string("internal error: ") + e.what());
    } catch (...) {
        Fail(err, "internal error");
    }
    return kExitRefused;
}

} // namespace rotaglen::cli
