#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

// The controls the windows are built from, each made at its fixed box in its container.
namespace rotaglen {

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

// A frame with its border, and a caption in its top edge when it has one. Controls placed in it
// are placed relative to its outer corner.
QGroupBox* AddFrame(QWidget& parent, const char* name, const QRect& box, const QString& caption = {});

// A push button. An "&" in the caption underlines the next letter and makes Alt with that letter
// press the button. Enter or Space presses it while it has the focus, as buttons do on every
// desktop, even though the windows are not dialogs.
QPushButton* AddButton(QWidget& parent, const char* name, const QRect& box, const QString& caption,
                       const QString& tooltip = {});

// A straight horizontal line, one pixel high at 100 % and as high as the window's other pixels at
// any desktop scale, in the designs' fixed line colour.
void AddLine(QWidget& parent, const char* name, int left, int right, int y);

} // namespace rotaglen
