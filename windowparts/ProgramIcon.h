#pragma once

#include <QIcon>

namespace rotaglen {

// The program's 32 x 32, 16-colour icon, shared by all its windows and its message boxes. It is
// made once: a fresh icon for every window opened would be drawn into Qt's pixmap cache afresh
// each time, and the cache would keep every copy.
QIcon ProgramIcon();

} // namespace rotaglen
