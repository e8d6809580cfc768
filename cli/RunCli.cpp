#include "cli/RunCli.h"

#include <new>
#include <sstream>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CatalogueCommands.h"
#include "cli/CommandSet.h"
#include "cli/FigureCommands.h"
#include "cli/MessageText.h"

namespace rotaglen::cli {

namespace {

constexpr const char* kProgram = "rotaglen-cli";
constexpr std::size_t kMessageMax = 1000;

constexpr const char* kDescription = "Plans laboratory centrifuge runs over Rotaglen's catalogue of 139 "
                                     "Beckman Instruments and Sorvall rotors:\n"
                                     "RCF and speed at any radius, run times matched across rotors by k "
                                     "factor, pelleting times, speed limits\n"
                                     "for dense samples, and which rotor does a job soonest.";

constexpr const char* kFooter =
    "Every subcommand takes --help. Numbers are plain decimals with \".\": 12000, 1.5, 1.2e4.\n"
    "Exit status: 0 done; 1 refused by a rotor's limit or not computable for it; 2 bad usage.";

void SetUpApp(CLI::App& app)
{
    app.set_version_flag("--version", std::string(kProgram) + " " + ROTAGLEN_VERSION,
                         "Show the version and exit");
    app.require_subcommand(1);
    app.footer(kFooter);
    app.get_formatter()->column_width(34);
}

std::string HelpHint(const CLI::App& app)
{
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    const std::string command =
        chosen.empty() ? kProgram : std::string(kProgram) + " " + chosen.front()->get_name();
    return "Run '" + command + " --help' for how to use it.";
}

void Fail(std::ostream& err, const std::string& message, const std::string& hint = {})
{
    err << kProgram << ": " << OneLine(message, kMessageMax) << "\n";
    if (!hint.empty())
        err << hint << "\n";
}

int Run(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    CLI::App app(kDescription, kProgram);
    SetUpApp(app);
    CommandSet commands([]() -> const planner::RotorSet& {
        static const planner::RotorSet catalogue = planner::RotorSet::Catalogue();
        return catalogue;
    });
    AddCatalogueCommands(app, commands);
    AddFigureCommands(app, commands);

    // Left to the parser, a mistyped subcommand would only be "a subcommand is required".
    std::string names;
    bool known = false;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        names += (names.empty() ? "" : ", ") + sub->get_name();
        known = known || (!args.empty() && args.front() == sub->get_name());
    }
    if (!args.empty() && !args.front().starts_with("-") && !known) {
        Fail(err, "unknown subcommand " + Quoted(args.front()) + "; the subcommands are " + names,
             HelpHint(app));
        return kExitUsage;
    }
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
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

    const CLI::App* chosen = app.get_subcommands().front();
    const CommandAction* action = commands.actionFor(chosen);
    if (action == nullptr) {
        Fail(err, "no action for " + chosen->get_name());
        return kExitRefused;
    }
    try {
        const CommandOutput output = (*action)();
        out << output.out;
        for (const std::string& note : output.notes)
            err << kProgram << ": " << OneLine(note) << "\n";
        return kExitDone;
    } catch (const CommandError& e) {
        Fail(err, e.what(), e.exitStatus() == kExitUsage ? HelpHint(app) : "");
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

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err)
{
    try {
        return Run(args, out, err);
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
