// Starts the built planner on a real X server, as a user's desktop does, finds its window by its
// title, checks that it is drawn at a usable size with its icon, closes it the way a window
// manager's close button does and checks that the program ends cleanly. Run under xvfb-run.
//
//   planner_real_start_test <path of the rotaglen-planner executable>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

struct XServer {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ~XServer() { xcb_disconnect(connection); }

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root; }
    xcb_atom_t atom(const char* name) const
    {
        ReplyPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection,
                                  xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    std::vector<uint8_t> property(xcb_window_t window, xcb_atom_t name) const
    {
        ReplyPtr<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                nullptr),
            &std::free);
        if (!reply)
            return {};
        const auto* data = static_cast<const uint8_t*>(xcb_get_property_value(reply.get()));
        return {data, data + xcb_get_property_value_length(reply.get())};
    }
    std::vector<xcb_window_t> children() const
    {
        ReplyPtr<xcb_query_tree_reply_t> reply(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root()), nullptr), &std::free);
        if (!reply)
            return {};
        const xcb_window_t* first = xcb_query_tree_children(reply.get());
        return {first, first + xcb_query_tree_children_length(reply.get())};
    }
    bool viewable(xcb_window_t window) const
    {
        ReplyPtr<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                            nullptr),
            &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    std::pair<int, int> size(xcb_window_t window) const
    {
        ReplyPtr<xcb_get_geometry_reply_t> reply(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
        return reply ? std::pair<int, int>{reply->width, reply->height} : std::pair<int, int>{0, 0};
    }
};

std::optional<int> WaitForExit(pid_t pid, std::chrono::seconds limit)
{
    for (const auto deadline = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < deadline;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

TEST(PlannerRealStart, TheWindowOpensAndClosesUnderXvfb)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    XServer x;
    ASSERT_EQ(xcb_connection_has_error(x.connection), 0);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
            environment.emplace_back(*variable);
    environment.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char* argv[] = {programPath.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, programPath.c_str(), nullptr, nullptr, argv, envp.data()), 0) << programPath;

    const xcb_atom_t netWmName = x.atom("_NET_WM_NAME");
    std::optional<xcb_window_t> window;
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         !window && std::chrono::steady_clock::now() < deadline;) {
        for (const xcb_window_t candidate : x.children()) {
            const std::vector<uint8_t> title = x.property(candidate, netWmName);
            if (std::string(title.begin(), title.end()) == "Rotaglen Run Planner" && x.viewable(candidate))
                window = candidate;
        }
        if (!window)
            std::this_thread::sleep_for(50ms);
    }
    if (!window) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FAIL() << "no window \"Rotaglen Run Planner\" appeared";
    }
    // Room for the chooser and a tab's boxes side by side on the smallest common screens.
    const auto [width, height] = x.size(*window);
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

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = *window;
    event.type = x.atom("WM_PROTOCOLS");
    event.data.data32[0] = x.atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x.connection, 0, *window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(x.connection);
    const std::optional<int> exitCode = WaitForExit(pid, 15s);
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
        std::fprintf(stderr, "usage: %s <rotaglen-planner executable>\n", argv[0]);
        return 2;
    }
    programPath = argv[1];
    return RUN_ALL_TESTS();
}
