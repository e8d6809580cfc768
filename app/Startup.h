#pragma once

#include "windowparts/ApplicationStart.h"

// What the program does before its first window: the application object and what every window
// relies on being in place.
namespace rotaglen {

// The faces the windows are sized for, the design font as the application's default (so
// tooltips, lists and message boxes share it, and start-up never loads the desktop's own font for
// a first layout), and what screen readers are told about the windows. Called once, before the
// first window, by the program and by every test program that builds its windows.
void SetUpApplication();

} // namespace rotaglen
