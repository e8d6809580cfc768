// Starts the built program on a real X server, as a user's desktop does, finds its main window,
// closes it the way a window manager's close button does, and checks that the program ends
// cleanly. Run under xvfb-run, which provides the server in DISPLAY.
//
//   real_start_test <path of the rotaglen executable>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/windowparts/RealStart.h"

namespace {

using namespace rotaglen::testing;

std::string programPath;

using namespace std::chrono_literals;

TEST(RealStart, MainWindowOpensAndClosesUnderXvfb)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    XServer x;
    ASSERT_TRUE(x.ok());

    pid_t pid = 0;
    ASSERT_EQ(StartProgram(programPath, {}, pid), 0) << programPath;

    bool ended = false;
    const auto window = WaitForWindow(x, "Rotaglen 1.0", pid, ended);
    if (!window) {
        if (!ended)
            KillProgram(pid);
        FAIL() << "no window \"Rotaglen 1.0\" appeared" << (ended ? ": the program ended" : "");
    }

    EXPECT_EQ(x.size(*window), (std::pair<int, int>{433, 386}));
    // Fixed size: the window manager is told that the smallest and the largest size are the same.
    const auto hints = x.property(*window, XCB_ATOM_WM_NORMAL_HINTS);
    ASSERT_GE(hints.size(), 4u * 9);
    constexpr uint32_t kMinSize = 1 << 4, kMaxSize = 1 << 5;
    EXPECT_TRUE(Word(hints, 0) & kMinSize);
    EXPECT_TRUE(Word(hints, 0) & kMaxSize);
    EXPECT_EQ(Word(hints, 5), 433u);
    EXPECT_EQ(Word(hints, 6), 386u);
    EXPECT_EQ(Word(hints, 7), 433u);
    EXPECT_EQ(Word(hints, 8), 386u);
    // The icon is handed to the desktop: width, height, then the pixels, at 32 x 32 among them.
    const auto icon = x.property(*window, x.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL);
    bool has32 = false;
    for (std::size_t at = 0; at + 2 <= icon.size() / 4;) {
        const uint32_t width = Word(icon, at), height = Word(icon, at + 1);
        has32 = has32 || (width == 32 && height == 32);
        at += 2 + std::size_t(width) * height;
    }
    EXPECT_TRUE(has32);

    AskToClose(x, *window);
    const auto exitCode = WaitForExit(pid, 15s);
    if (!exitCode) {
        KillProgram(pid);
        FAIL() << "the program did not end when its window was closed";
    }
    EXPECT_EQ(*exitCode, 0);
}

struct Shown {
    std::optional<std::pair<int, int>> size;
    std::vector<uint32_t> picture; // empty when no window appeared
};

// Starts the program, waits for its main window to be drawn, reads its size and pixels, and
// closes it. The date line, which follows the clock, and the RPM input, where the text cursor
// blinks, are painted over in black, so that two starts show the same picture.
Shown ShowMainWindow(const XServer& x, const std::vector<std::string>& arguments)
{
    pid_t pid = 0;
    const bool started = StartProgram(programPath, arguments, pid) == 0;
    EXPECT_GT(pid, 0);
    if (!started || pid <= 0)
        return {};
    bool ended = false;
    const auto window = WaitForWindow(x, "Rotaglen 1.0", pid, ended);
    Shown shown;
    if (window) {
        shown.size = x.size(*window);
        const auto [width, height] = shown.size.value_or(std::pair{0, 0});
        // Drawn once two reads a little apart agree.
        for (int tries = 0; tries < 40; ++tries) {
            std::this_thread::sleep_for(100ms);
            std::vector<uint32_t> picture = x.picture(*window, width, height);
            for (int y = 0; y < height; ++y) {
                for (int xAt = 0; xAt < width; ++xAt) {
                    const bool dateLine = y >= 5520 / 15;
                    const bool rpmInput = xAt >= (3480 + 1440) / 15 && xAt < (3480 + 1440 + 855) / 15 &&
                                          y >= (2040 + 360) / 15 && y < (2040 + 360 + 285) / 15;
                    if (!picture.empty() && (dateLine || rpmInput))
                        picture[std::size_t(y) * std::size_t(width) + std::size_t(xAt)] = 0;
                }
            }
            const bool settled = !picture.empty() && picture == shown.picture;
            shown.picture = std::move(picture);
            if (settled)
                break;
        }
        AskToClose(x, *window);
    }
    if (!ended && (!window || !WaitForExit(pid, 15s)))
        KillProgram(pid);
    return shown;
}

// The program takes no arguments. Qt's own options must not reach Qt, which would pick another
// display, restyle or mirror the windows, or read a file named on the command line.
struct Arguments {
    const char* name;
    std::vector<std::string> words;
};

class IgnoredArguments : public ::testing::TestWithParam<Arguments> {};

TEST_P(IgnoredArguments, LeaveTheMainWindowAsAPlainStartShowsIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    // One connection for all the cases: the server resets when its last client leaves, and a
    // connection made during the reset fails.
    static const XServer x;
    ASSERT_TRUE(x.ok());
    char styleSheet[] = "/tmp/rotaglen-style-XXXXXX";
    const int fd = mkstemp(styleSheet);
    ASSERT_GE(fd, 0);
    const std::string rules = "* { background: rgb(1, 2, 3); color: rgb(250, 0, 250); }\n";
    ASSERT_EQ(write(fd, rules.data(), rules.size()), ssize_t(rules.size()));
    close(fd);
    std::vector<std::string> words = GetParam().words;
    constexpr std::string_view kStyleSheet = "STYLE_SHEET"; // stands for the file's name
    for (std::string& word : words) {
        if (const auto at = word.find(kStyleSheet); at != std::string::npos)
            word.replace(at, kStyleSheet.size(), styleSheet);
    }

    const Shown plain = ShowMainWindow(x, {});
    const Shown started = ShowMainWindow(x, words);
    unlink(styleSheet);
    ASSERT_FALSE(plain.picture.empty()) << "no main window without arguments";
    ASSERT_FALSE(started.picture.empty()) << "no main window on this display";
    EXPECT_EQ(started.size, (std::pair<int, int>{433, 386}));
    const auto differing =
        std::inner_product(plain.picture.begin(), plain.picture.end(), started.picture.begin(),
                           std::size_t(0), std::plus<>(), std::not_equal_to<>());
    EXPECT_EQ(differing, 0u) << "pixels that differ from a start without arguments";
}

const Arguments kArguments[] = {
    {"Platform", {"-platform", "offscreen"}},
    {"StyleSheet", {"-stylesheet", "STYLE_SHEET"}},
    {"StyleSheetAttached", {"-stylesheet=STYLE_SHEET"}},
    {"Reverse", {"-reverse"}},
    {"Geometry", {"-geometry", "200x150+0+0"}},
    {"WindowTitle", {"-qwindowtitle", "Elsewhere"}},
    {"Style", {"-style", "windows"}},
    {"PluginPath", {"-platformpluginpath", "/nonexistent", "-platform", "minimal"}},
    {"Plain", {"file.txt", "--help"}},
};
INSTANTIATE_TEST_SUITE_P(Qt, IgnoredArguments, ::testing::ValuesIn(kArguments),
                         [](const ::testing::TestParamInfo<Arguments>& info) { return info.param.name; });

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <rotaglen executable>\n", argv[0]);
        return 2;
    }
    programPath = argv[1];
    return RUN_ALL_TESTS();
}
