// rotaglen-cli as `cmake --install` leaves it: the program, its manual compressed as Debian wants
// it, and its bash completion, in the standard places below the prefix, and nothing else; and the
// manual naming everything the program's help lists.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path kStage = ROTAGLEN_CLI_STAGE;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command line and gives its standard output; the status goes to `status`.
std::string Output(const std::string& command, int* status = nullptr)
{
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, got);
        const int result = pclose(pipe);
        if (status != nullptr)
            *status = result;
    }
    return out;
}

TEST(CliInstall, HoldsTheProgramItsManualAndItsCompletionOnly)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kStage)) {
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), kStage).string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"bin/rotaglen-cli", "share/man/man1/rotaglen-cli.1.gz",
                                            "share/bash-completion/completions/rotaglen-cli"}));
}

TEST(CliInstall, ProgramRunsFromTheStageAndKnowsItsVersion)
{
    int status = -1;
    const std::string version = Output("'" + (kStage / "bin/rotaglen-cli").string() + "' --version", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(version, std::string("rotaglen-cli ") + ROTAGLEN_VERSION + "\n");
}

// Debian's manuals are gzip -9n: best compression, and no file name or time stamp in the header,
// so that two builds of one source give the same bytes.
TEST(CliInstall, ManualIsGzipWithoutNameOrTime)
{
    const std::string gz = ReadFile(kStage / "share/man/man1/rotaglen-cli.1.gz");
    ASSERT_GE(gz.size(), 10u);
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8b);
    EXPECT_EQ(static_cast<unsigned char>(gz[3]) & 0x08, 0) << "a file name is stored";
    EXPECT_EQ(gz.substr(4, 4), std::string(4, '\0')) << "a time stamp is stored";
    EXPECT_EQ(static_cast<unsigned char>(gz[8]), 2) << "not compressed with -9";
}

const std::string kManualGz = (kStage / "share/man/man1/rotaglen-cli.1.gz").string();

std::string Manual()
{
    int status = -1;
    const std::string page = Output("gzip -dc '" + kManualGz + "'", &status);
    EXPECT_EQ(status, 0);
    return page;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The parts of the manual: each command's subsection of COMMANDS by the command's words (".SS
// \"rotor add\"" as "rotor add"), and each section by its title.
struct ManualParts {
    std::map<std::string, std::string> subsections;
    std::map<std::string, std::string> sections;
};

ManualParts Parts(const std::string& page)
{
    ManualParts parts;
    std::string* current = nullptr;
    for (const std::string& line : Lines(page)) {
        if (line.starts_with(".SH ") || line.starts_with(".SS ")) {
            std::string title = line.substr(4);
            if (title.size() >= 2 && title.front() == '"' && title.back() == '"')
                title = title.substr(1, title.size() - 2);
            current = line.starts_with(".SH ") ? &parts.sections[title] : &parts.subsections[title];
        } else if (current != nullptr) {
            *current += line + "\n";
        }
    }
    return parts;
}

// Whether roff text names the option ("--radius" as \-\-radius), whole: --r-m is not --r-max.
bool NamesOption(const std::string& text, const std::string& option)
{
    std::string roff;
    for (char c : option)
        roff += c == '-' ? std::string("\\-") : std::string(1, c);
    for (std::size_t at = text.find(roff); at != std::string::npos; at = text.find(roff, at + 1)) {
        const std::string after = text.substr(at + roff.size(), 2);
        if (after.empty() || (!std::isalnum(static_cast<unsigned char>(after[0])) && after != "\\-"))
            return true;
    }
    return false;
}

// What the tool's help lists: every command, a group's under the group ("rotor add"), and the
// options each one's --help shows.
struct HelpedCommand {
    std::string words; // "" for the tool itself
    std::vector<std::string> options;
};

void CollectHelp(const std::string& words, std::vector<HelpedCommand>& commands)
{
    int status = -1;
    const std::string help =
        Output("'" + (kStage / "bin/rotaglen-cli").string() + "' " + words + " --help", &status);
    ASSERT_EQ(status, 0) << words;
    HelpedCommand command{words, {}};
    std::vector<std::string> nested;
    std::string heading;
    for (const std::string& line : Lines(help)) {
        if (!line.empty() && line[0] != ' ') {
            heading = line;
            continue;
        }
        // "  -h,--help   Print ...", "  --rcf G Excludes: --rpm   The RCF ..."; a line that only
        // goes on with the text above starts with more blanks.
        if (!line.starts_with("  ") || line.size() < 3 || line[2] == ' ')
            continue;
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (heading == "Options:") {
            std::istringstream names(first);
            for (std::string name; std::getline(names, name, ',');) {
                if (name.starts_with("--"))
                    command.options.push_back(name);
            }
        } else if (heading == "Subcommands:") {
            nested.push_back(first);
        }
    }
    commands.push_back(command);
    for (const std::string& name : nested)
        CollectHelp(words.empty() ? name : words + " " + name, commands);
}

std::vector<HelpedCommand> HelpedCommands()
{
    std::vector<HelpedCommand> commands;
    CollectHelp("", commands);
    return commands;
}

TEST(CliManual, HasTheSectionsOfAManualPageAndTheReleaseDate)
{
    const std::string page = Manual();
    const ManualParts parts = Parts(page);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "FILES",
                                "ENVIRONMENT", "EXIT STATUS", "EXAMPLES", "SEE ALSO"})
        EXPECT_TRUE(parts.sections.contains(section)) << "the manual has no section " << section;
    // Dated as the calculator's and the planner's pages are: the release, as YYYY-MM-DD.
    EXPECT_NE(page.find(std::string(".TH ROTAGLEN-CLI 1 ") + ROTAGLEN_RELEASE_DATE + " "), std::string::npos);
    EXPECT_NE(parts.sections.at("FILES").find("rotaglen/rotors.sqlite"), std::string::npos);
}

// Every command and option --help lists is in the manual: a command in a subsection of its own,
// its options under it; --help, --version and --format, which every command takes, under OPTIONS.
TEST(CliManual, NamesEveryCommandAndOptionOfTheHelp)
{
    const ManualParts parts = Parts(Manual());
    const std::string& common = parts.sections.contains("OPTIONS") ? parts.sections.at("OPTIONS") : "";
    const std::vector<HelpedCommand> commands = HelpedCommands();
    ASSERT_GE(commands.size(), 14u) << "the tool, its commands and the rotor group's";
    for (const HelpedCommand& command : commands) {
        const std::string shown = command.words.empty() ? "rotaglen-cli" : "rotaglen-cli " + command.words;
        const auto subsection = parts.subsections.find(command.words);
        if (!command.words.empty() && subsection == parts.subsections.end()) {
            ADD_FAILURE() << shown << " is in the help but the manual (cli/rotaglen-cli.1.in) has no .SS \""
                          << command.words << "\"";
            continue;
        }
        for (const std::string& option : command.options) {
            // The tool's own options (--store) are every command's too.
            const bool everyCommands =
                command.words.empty() || option == "--help" || option == "--version" || option == "--format";
            const std::string& text = everyCommands ? common : subsection->second;
            EXPECT_TRUE(NamesOption(text, option))
                << shown << " --help lists " << option
                << ", which the manual (cli/rotaglen-cli.1.in) does not name "
                << (everyCommands ? std::string("under OPTIONS") : "under .SS \"" + command.words + "\"");
        }
    }
}

// As man shows it on an 80-column terminal: no warning from groff, no line wider than the screen.
TEST(CliManual, RendersWithoutWarningsWithinEightyColumns)
{
    int status = -1;
    const std::string warnings =
        Output("gzip -dc '" + kManualGz + "' | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(warnings, "");
    const std::string shown =
        Output("gzip -dc '" + kManualGz +
                   "' | LC_ALL=C.UTF-8 MANWIDTH=80 groff -man -Tutf8 -rLL=78n -P-cbou 2>/dev/null",
               &status);
    EXPECT_EQ(status, 0);
    ASSERT_GT(Lines(shown).size(), 100u);
    for (const std::string& line : Lines(shown)) {
        // Columns are characters, not bytes: count the UTF-8 lead bytes.
        const auto columns = std::count_if(
            line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
        EXPECT_LE(columns, 80) << line;
    }
}

TEST(CliInstall, CompletionIsTheOneShippedWithTheSource)
{
    const std::string installed = ReadFile(kStage / "share/bash-completion/completions/rotaglen-cli");
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(installed, ReadFile(ROTAGLEN_CLI_COMPLETION));
}

} // namespace
