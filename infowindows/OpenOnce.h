#pragma once

#include <QPointer>

#include "windowparts/WindowBehaviour.h"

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

} // namespace rotaglen
