#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QSize>
#include <QString>

#include <string_view>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

// The pieces every window of the program is built from: its fonts, colours, labels, frames and
// buttons, placed at fixed boxes, and the attributes of a fixed-size top-level window.
namespace rotaglen {

// The windows were drawn for "MS Sans Serif" 8.25 pt, which Linux desktops do not have. Liberation
// Sans has the widths of Arial, which is what that face's outline version follows, so the texts
// take the room they were drawn for. Sizes are in pixels, 8.25 pt at 96 dpi being 11, so text
// scales with the boxes at every desktop scale instead of with a separate font DPI.
inline constexpr auto kDesignFamily = "Liberation Sans";
inline constexpr int kDesignPixelSize = 11; // 8.25 pt
inline constexpr int kTitlePixelSize = 13;  // 9.75 pt, the title bands
inline constexpr auto kExponentFamily = "Liberation Serif";
inline constexpr int kExponentPixelSize = 8; // 6 pt "MS Serif", the raised "2" of the formula

QFont DesignFont(int pixelSize = kDesignPixelSize);
QFont ExponentFont();

// The label colours of the designs.
inline constexpr QRgb kTitleBand = qRgb(255, 224, 192);
inline constexpr QRgb kRpmCalculatorCaption = qRgb(255, 192, 255);
inline constexpr QRgb kRcfCalculatorCaption = qRgb(192, 192, 255);
inline constexpr QRgb kSpecCaption = qRgb(192, 255, 255);
inline constexpr QRgb kFieldWhite = qRgb(255, 255, 255);
inline constexpr QRgb kEmailBlue = qRgb(0, 0, 255);
inline constexpr QRgb kAddressRed = qRgb(192, 0, 0);

// Paints `widget`'s background in `colour`, with text in the system's button-text colour where
// it can be read on it and in black or white where a dark desktop theme would make it vanish.
void SetColours(QWidget& widget, const QColor& colour);

// Labels hold plain text: a rotor name or a typed value is never taken for markup. Text stands
// at the top of the box, as the designs place it, and the box keeps its size whatever it holds.
// Without a colour, a label has the system's button-face colour.
QLabel* AddLabel(QWidget& parent, const char* name, const QRect& box, const QString& text = {});
QLabel* AddLabel(QWidget& parent, const char* name, const QRect& box, const QString& text,
                 const QColor& background);

// A label that shows one of the window's fields, white as fields are. Screen readers read it by
// its value; SetCaption tells them what the value is.
QLabel* AddFieldLabel(QWidget& parent, const char* name, const QRect& box);

// A label whose text wraps at word boundaries within its box, as the information windows show
// their texts.
QLabel* AddWrappedLabel(QWidget& parent, const char* name, const QRect& box, const QString& text);

// Widens a one-line label whose text is wider than its box to the text's width, no further than
// `rightEdge` in its parent's coordinates. The substitute face is a little wider than the one the
// windows were drawn for, and a few texts only fit that one.
void WidenToText(QLabel& label, int rightEdge);

// Text in a colour of its own on the widget's background.
void SetTextColour(QWidget& widget, QRgb colour);

// The program's texts are UTF-8.
QString FromUtf8(std::string_view text);

// A frame with its border, and a caption in its top edge when it has one. Controls placed in it
// are placed relative to its outer corner.
QGroupBox* AddFrame(QWidget& parent, const char* name, const QRect& box, const QString& caption = {});

// A push button. An "&" in the caption underlines the next letter and makes Alt with that letter
// press the button. Enter or Space presses it while it has the focus, as buttons do on every
// desktop, even though the windows are not dialogs.
QPushButton* AddButton(QWidget& parent, const char* name, const QRect& box, const QString& caption,
                       const QString& tooltip = {});

// A straight horizontal line one pixel wide in the window-text colour.
void AddLine(QWidget& parent, const char* name, int left, int right, int y);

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

// The program's 32 x 32, 16-colour icon, shared by all its windows.
QIcon ProgramIcon();

} // namespace rotaglen
