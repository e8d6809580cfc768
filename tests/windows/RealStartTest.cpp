// Starts the built program on a real X server, as a user's desktop does, finds its main window,
// closes it the way a window manager's close button does, and checks that the program ends
// cleanly. Run under xvfb-run, which provides the server in DISPLAY.
//
//   real_start_test <path of the rotaglen executable>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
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
