// rotaglen-cli as `cmake --install` leaves it: the program, its manual compressed as Debian wants
// it, and its bash completion, in the standard places below the prefix, and nothing else.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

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
TEST(CliInstall, ManualIsGzipWithoutNameOrTimeAndCoversEverySubcommand)
{
    const std::string gz = ReadFile(kStage / "share/man/man1/rotaglen-cli.1.gz");
    ASSERT_GE(gz.size(), 10u);
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8b);
    EXPECT_EQ(static_cast<unsigned char>(gz[3]) & 0x08, 0) << "a file name is stored";
    EXPECT_EQ(gz.substr(4, 4), std::string(4, '\0')) << "a time stamp is stored";
    EXPECT_EQ(static_cast<unsigned char>(gz[8]), 2) << "not compressed with -9";

    int status = -1;
    const std::string page =
        Output("gzip -dc '" + (kStage / "share/man/man1/rotaglen-cli.1.gz").string() + "'", &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(page.find(".TH ROTAGLEN-CLI \"1\""), std::string::npos);
    for (const char* section : {"EXIT STATUS", "EXAMPLES", "SUBCOMMANDS"}) {
        const bool found = page.find(std::string(".SH ") + section) != std::string::npos ||
                           page.find(std::string(".SH \"") + section + "\"") != std::string::npos;
        EXPECT_TRUE(found) << section;
    }
    for (const char* name : {"rotors", "show", "convert", "time", "pellet", "derate", "compare", "rotor"})
        EXPECT_NE(page.find(std::string(".SS ") + name + "\n"), std::string::npos) << name;
    // A group's own subcommands each have a section with their options.
    for (const char* name : {"add", "edit", "remove", "import", "export"})
        EXPECT_NE(page.find(std::string(".SS \"rotor ") + name + "\"\n"), std::string::npos) << name;
    EXPECT_NE(page.find("--max-speed N"), std::string::npos);
}

TEST(CliInstall, CompletionIsTheOneShippedWithTheSource)
{
    const std::string installed = ReadFile(kStage / "share/bash-completion/completions/rotaglen-cli");
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(installed, ReadFile(ROTAGLEN_CLI_COMPLETION));
}

} // namespace
