#pragma once

#include <QPointer>

#include "app/FormParts.h"

namespace rotaglen {

// The information windows exist at most once each. Opening one that is open brings it to the
// front; otherwise a new one is made in its design state, centred on the screen and shown
// modeless, so the caller returns at once. A closed window is on its way to being destroyed and
// no longer counts as open.
template <class Window, class Make> Window* OpenOnce(QPointer<Window>& open, Make make)
{
    if (open && open->isVisible()) {
        BringToFront(*open);
        return open;
    }
    open = make();
    CentreOnScreen(*open);
    BringToFront(*open);
    return open;
}

// Attributes shared by the information windows: each is a top-level window of its own, with no
// owner, destroyed when it is closed; and each keeps the program running while it is open, even
// after the main window has been closed.
inline void MakeIndependentWindow(QWidget& window, Qt::WindowType type)
{
    window.setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    window.setAttribute(Qt::WA_DeleteOnClose);
    // A tool window would not hold the program open by default; this one must.
    window.setAttribute(Qt::WA_QuitOnClose);
}

} // namespace rotaglen
