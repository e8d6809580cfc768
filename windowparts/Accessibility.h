#pragma once

#include <QAccessible>
#include <QLabel>

#include <initializer_list>

class QMetaObject;

// What screen readers are told about the windows, through Qt's accessibility (the AT-SPI bus on
// Linux desktops).
namespace rotaglen {

// A label that shows a field of a window: one of a rotor's figures, a result, the manufacturer.
// A screen reader reads a label by its accessible name, so the name must be the value itself:
// exactly the text shown, also while the field is empty, never its caption or its frame's title
// in place of an empty value (which is what a plain label falls back to). Give it no accessible
// name of its own: Qt tells screen readers of a label's new text only while it has none.
class FieldLabel final : public QLabel {
    Q_OBJECT
public:
    explicit FieldLabel(QWidget* parent);
};

// Tells screen readers that `caption` says what `control` is: the caption labels the control and
// the control is labelled by it. A field keeps its value as its name and gets the caption as its
// description; an input box, whose value is read from its text, is named by the caption. Leading
// blanks that indent a caption on screen are left out.
void SetCaption(QLabel& caption, QWidget& control);

// A class of window and the role screen readers announce its windows in: a window that only
// informs or asks is a dialog, whose texts they read out when it opens.
struct WindowRole {
    const QMetaObject& windowClass;
    QAccessible::Role role;
};

// Installs what screen readers are told about the field labels and the windows of `windowRoles`.
// Called once at start-up, after the application has been created and before the first window.
void InstallAccessibility(std::initializer_list<WindowRole> windowRoles);

} // namespace rotaglen
