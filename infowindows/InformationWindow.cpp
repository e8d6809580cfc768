#include "infowindows/InformationWindow.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include "windowparts/WindowBehaviour.h"

namespace rotaglen {

void SetUpInformationWindow(QWidget& window, Qt::WindowType type, const char* name, const QString& caption,
                            const QSize& clientSize, std::optional<QRgb> background)
{
    window.setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    window.setAttribute(Qt::WA_DeleteOnClose);
    // A tool window would not hold the program open by default; this one must.
    window.setAttribute(Qt::WA_QuitOnClose);
    MakeFixedWindow(window, name, caption, clientSize);
    if (background) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(*background));
        window.setPalette(palette);
    } else {
        window.setBackgroundRole(QPalette::Button);
    }
    window.setAutoFillBackground(true);
}

} // namespace rotaglen
