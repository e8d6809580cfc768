#pragma once

#include <QSize>
#include <QString>

class QPushButton;
class QWidget;

// How the program's top-level windows are sized, placed and brought forward, and how their
// buttons show which one Enter presses.
namespace rotaglen {

// Gives a top-level window its fixed client size, the design font and the program's icon.
void MakeFixedWindow(QWidget& window, const char* name, const QString& caption, const QSize& clientSize);

// Centres the window in the free area of its screen.
void CentreOnScreen(QWidget& window);

// Brings an open window to the front, restoring it first when it is minimized.
void BringToFront(QWidget& window);

// While a button of `window` has the focus, that button is drawn as the default one, the one
// Enter presses; otherwise `windowDefault` is (none when null). This is what users of the
// windows' native desktop see and what screen readers announce.
void ShowFocusedButtonAsDefault(QWidget& window, QPushButton* windowDefault);

} // namespace rotaglen
