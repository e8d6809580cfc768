#pragma once

#include <QRgb>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace rotaglen {

// What the About, Help and website windows share: each is a fixed-size top-level window of its
// own, with no owner, a close button only, destroyed when it is closed and keeping the program
// running while it is open, even after the main window has been closed. `type` is Qt::Tool for a
// window kept out of the task bar. Without a background of its own, the window has the system's
// button-face colour.
void SetUpInformationWindow(QWidget& window, Qt::WindowType type, const char* name, const QString& caption,
                            const QSize& clientSize, std::optional<QRgb> background = std::nullopt);

} // namespace rotaglen
