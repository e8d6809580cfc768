#pragma once

// A built program started on a real X server as a user's desktop starts it, its top-level window
// found and read through xcb, and closed the way a window manager's close button closes it. For
// tests run under xvfb-run, which provides the server in DISPLAY.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace rotaglen::testing {

template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

class XServer {
public:
    XServer() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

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

inline std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

inline uint32_t Word(const std::vector<uint8_t>& bytes, std::size_t index)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + 4 * index, 4);
    return value;
}

// Starts the program at `programPath` with `arguments` after its name, on the X server whatever
// platform the caller's environment names, so that it shows real windows. posix_spawn's answer:
// 0 once started, `pid` then naming it.
inline int StartProgram(const std::string& programPath, const std::vector<std::string>& arguments, pid_t& pid)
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
    return posix_spawn(&pid, programPath.c_str(), nullptr, nullptr, argv.data(), envp.data());
}

// The program's visible top-level window with this title, once it has appeared; nothing if the
// program ends first (`ended` then says so) or none appears in time.
inline std::optional<xcb_window_t> WaitForWindow(const XServer& x, const std::string& title, pid_t pid,
                                                 bool& ended)
{
    using namespace std::chrono_literals;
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
inline void AskToClose(const XServer& x, xcb_window_t window)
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

// The program's exit status once it has ended, 128 and the signal's number when a signal ended it;
// nothing if it still runs when the time is up.
inline std::optional<int> WaitForExit(pid_t pid, std::chrono::seconds limit)
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

// Ends a program that would not go when asked, and reaps it, so that no test leaves one behind.
inline void KillProgram(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace rotaglen::testing
