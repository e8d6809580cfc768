// Starts the built planner on a real X server, as a user's desktop does, finds its window by its
// title, checks that it is drawn at a usable size with its icon, closes it the way a window
// manager's close button does and checks that the program ends cleanly. Run under xvfb-run.
//
//   planner_real_start_test <path of the rotaglen-planner executable>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/windowparts/RealStart.h"

namespace {

using namespace rotaglen::testing;

std::string programPath;

using namespace std::chrono_literals;

TEST(PlannerRealStart, TheWindowOpensAndClosesUnderXvfb)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    XServer x;
    ASSERT_EQ(xcb_connection_has_error(x.get()), 0);
    pid_t pid = 0;
    ASSERT_EQ(StartProgram(programPath, {}, pid), 0) << programPath;

    bool ended = false;
    const std::optional<xcb_window_t> window = WaitForWindow(x, "Rotaglen Run Planner", pid, ended);
    if (!window) {
        if (!ended)
            KillProgram(pid);
        FAIL() << "no window \"Rotaglen Run Planner\" appeared";
    }
    // Room for the chooser and a tab's boxes side by side on the smallest common screens.
    const auto [width, height] = x.size(*window).value_or(std::pair{0, 0});
    EXPECT_GE(width, 800);
    EXPECT_GE(height, 560);
    EXPECT_LE(width, 1024);
    EXPECT_LE(height, 768);
    EXPECT_GT(x.property(*window, x.atom("_NET_WM_ICON")).size(), 4u * (2 + 32 * 32) - 1);
    // With no figure typed there is no chart to draw and nothing to print: the libraries for them
    // are not loaded yet; nor, with no picture read, Qt's image format plugins.
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(mapped.empty());
    for (const char* library :
         {"libQt6Charts", "libQt6PrintSupport", "rotaglen-planner-charts", "imageformats/"})
        EXPECT_EQ(mapped.find(library), std::string::npos) << library << " loaded at start";

    AskToClose(x, *window);
    const std::optional<int> exitCode = WaitForExit(pid, 15s);
    if (!exitCode) {
        KillProgram(pid);
        FAIL() << "the program did not end when its window was closed";
    }
    EXPECT_EQ(*exitCode, 0);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <rotaglen-planner executable>\n", argv[0]);
        return 2;
    }
    programPath = argv[1];
    return RUN_ALL_TESTS();
}
