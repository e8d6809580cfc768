// Starts the built program on a real X server, as a user's desktop does, finds its main window,
// closes it the way a window manager's close button does, and checks that the program ends
// cleanly. Run under xvfb-run, which provides the server in DISPLAY.
//
//   real_start_test <path of the rotaglen executable>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string programPath;

using namespace std::chrono_literals;

template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

class XServer {
public:
    XServer() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XServer() { xcb_disconnect(connection_); }
    bool ok() const { return xcb_connection_has_error(connection_) == 0; }
    xcb_connection_t* get() const { return connection_; }

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }

    xcb_atom_t atom(const char* name) const
    {
        ReplyPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::vector<uint8_t> property(xcb_window_t window, xcb_atom_t name,
                                  xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY) const
    {
        ReplyPtr<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, window, name, type, 0, 1 << 20), nullptr),
            &std::free);
        if (!reply)
            return {};
        const auto* data = static_cast<const uint8_t*>(xcb_get_property_value(reply.get()));
        const int bytes = xcb_get_property_value_length(reply.get());
        return {data, data + bytes};
    }

    std::vector<xcb_window_t> children(xcb_window_t window) const
    {
        ReplyPtr<xcb_query_tree_reply_t> reply(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr), &std::free);
        if (!reply)
            return {};
        const xcb_window_t* first = xcb_query_tree_children(reply.get());
        return {first, first + xcb_query_tree_children_length(reply.get())};
    }

    bool viewable(xcb_window_t window) const
    {
        ReplyPtr<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window),
                                            nullptr),
            &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    std::optional<std::pair<int, int>> size(xcb_window_t window) const
    {
        ReplyPtr<xcb_get_geometry_reply_t> reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr), &std::free);
        if (!reply)
            return std::nullopt;
        return std::pair<int, int>{reply->width, reply->height};
    }

    // The window's pixels as the server holds them, one 0x00RRGGBB word a pixel, row by row.
    std::vector<uint32_t> picture(xcb_window_t window, int width, int height) const
    {
        ReplyPtr<xcb_get_image_reply_t> reply(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              uint16_t(width), uint16_t(height), ~0u),
                                nullptr),
            &std::free);
        if (!reply || xcb_get_image_data_length(reply.get()) != 4 * width * height)
            return {};
        std::vector<uint32_t> pixels(std::size_t(width) * std::size_t(height));
        std::memcpy(pixels.data(), xcb_get_image_data(reply.get()), 4 * pixels.size());
        for (uint32_t& pixel : pixels)
            pixel &= 0xFFFFFFu;
        return pixels;
    }

private:
    xcb_connection_t* connection_;
};

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

uint32_t Word(const std::vector<uint8_t>& bytes, std::size_t index)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + 4 * index, 4);
    return value;
}

// The program's visible top-level window with this title, once it has appeared; nothing if the
// program ends first or none appears in time.
std::optional<xcb_window_t> WaitForWindow(const XServer& x, const std::string& title, pid_t pid, bool& ended)
{
    const xcb_atom_t netWmName = x.atom("_NET_WM_NAME");
    const xcb_atom_t netWmPid = x.atom("_NET_WM_PID");
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const xcb_window_t window : x.children(x.root())) {
            const auto pidProperty = x.property(window, netWmPid, XCB_ATOM_CARDINAL);
            if (pidProperty.size() != 4 || pid_t(Word(pidProperty, 0)) != pid)
                continue;
            if (Text(x.property(window, netWmName)) == title && x.viewable(window))
                return window;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            ended = true;
            return std::nullopt;
        }
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

// The window manager's way of asking a window to close: WM_DELETE_WINDOW.
void AskToClose(const XServer& x, xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x.atom("WM_PROTOCOLS");
    event.data.data32[0] = x.atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(x.get());
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

TEST(RealStart, MainWindowOpensAndClosesUnderXvfb)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    XServer x;
    ASSERT_TRUE(x.ok());

    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
            environment.emplace_back(*variable);
    }
    environment.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char* argv[] = {programPath.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, programPath.c_str(), nullptr, nullptr, argv, envp.data()), 0) << programPath;

    bool ended = false;
    const auto window = WaitForWindow(x, "Rotaglen 1.0", pid, ended);
    if (!window) {
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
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
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FAIL() << "the program did not end when its window was closed";
    }
    EXPECT_EQ(*exitCode, 0);
}

// The program started on this server with `arguments` after its name.
pid_t StartProgram(const std::vector<std::string>& arguments)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
            environment.emplace_back(*variable);
    }
    environment.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{programPath};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, programPath.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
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
    const pid_t pid = StartProgram(arguments);
    EXPECT_GT(pid, 0);
    if (pid <= 0)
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
    if (!ended && (!window || !WaitForExit(pid, 15s))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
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
