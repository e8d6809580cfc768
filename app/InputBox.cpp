#include "app/InputBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <limits>

namespace rotaglen {

InputBox::InputBox(QWidget* parent) : QLineEdit(parent)
{
    // A value may be pasted in with any amount of text around it; none of it is cut off.
    setMaxLength(std::numeric_limits<int>::max());
}

bool IsAccessKeyPress(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier) &&
           !event.text().isEmpty() && event.text().front().isPrint();
}

void InputBox::keyPressEvent(QKeyEvent* event)
{
    if (IsAccessKeyPress(*event)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void InputBox::mousePressEvent(QMouseEvent* event)
{
    pressedInside_ = event->button() == Qt::LeftButton;
    QLineEdit::mousePressEvent(event);
}

// The second press of a double click arrives as this event; it is a click of its own.
void InputBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressedInside_ = event->button() == Qt::LeftButton;
    QLineEdit::mouseDoubleClickEvent(event);
}

void InputBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        pressedInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    QLineEdit::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

} // namespace rotaglen
