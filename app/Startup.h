#pragma once

#include <QApplication>

#include <memory>

// What the program does before its first window: the application object and what every window
// relies on being in place.
namespace rotaglen {

// Creates the application on the desktop's display. The program takes no arguments, so Qt is
// handed only the program's name: an option such as -stylesheet, -platform or -platformpluginpath
// on the command line would otherwise make Qt read a file, pick another display or load code
// from anywhere. Where no display can be opened, this says so in one line on the error output
// and ends the process with status 1, instead of Qt's abort.
std::unique_ptr<QApplication> OpenApplication(char* programName);

// The faces the windows are sized for, the design font as the application's default (so
// tooltips, lists and message boxes share it, and start-up never loads the desktop's own font for
// a first layout), and what screen readers are told about the windows. Called once, before the
// first window, by the program and by every test program that builds its windows.
void SetUpApplication();

} // namespace rotaglen
