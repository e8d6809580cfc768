#pragma once

#include <string_view>

namespace rotaglen {

// Hands a web address to the user's default browser and returns at once, without waiting for
// the browser. Whether the browser could be started is not reported: the program has nothing to
// say about it.
class WebsiteOpener {
public:
    virtual ~WebsiteOpener() = default;
    virtual void open(std::string_view address) = 0;
};

// Asks the desktop to open the address in the default browser. The address goes to the
// desktop's opener as one argument of a program started directly, with no shell in between.
class DesktopBrowser final : public WebsiteOpener {
public:
    void open(std::string_view address) override;
};

} // namespace rotaglen
