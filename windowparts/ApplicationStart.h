#pragma once

#include <QApplication>

#include <memory>

namespace rotaglen {

// Creates the application on the desktop's display, for each of Rotaglen's windowed programs.
// They take no arguments, so Qt is handed only the program's name: an option such as -stylesheet,
// -platform or -platformpluginpath on the command line would otherwise make Qt read a file, pick
// another display or load code from anywhere. Where no display can be opened, this says so in
// one line on the error output ("rotaglen: no display could be opened", after the program's file
// name) and ends the process with status 1, instead of Qt's abort.
std::unique_ptr<QApplication> OpenApplication(char* programName);

} // namespace rotaglen
