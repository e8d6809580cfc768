#pragma once

#include <QWidget>

#include <memory>

#include "infowindows/WebsiteOpener.h"

namespace rotaglen {

// The website window: asks whether to open the maker's web site, which needs a browser and an
// internet connection. "Yes" closes it and hands the address to the browser; "No" only closes it.
class Form5 final : public QWidget {
    Q_OBJECT
public:
    // Opens the website window, or brings the open one to the front. The opener may outlive the
    // main window: "Yes" still works after the main window has been closed.
    static Form5* Open(std::shared_ptr<WebsiteOpener> browser);

    void Command1_Click(); // Yes
    void Command2_Click(); // No

private:
    explicit Form5(std::shared_ptr<WebsiteOpener> browser);

    std::shared_ptr<WebsiteOpener> browser_;
};

} // namespace rotaglen
