#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace rotaglen {

// Alt with a letter is a button's access key, never text: where no button has that letter, it
// types nothing either. (Alt together with Ctrl is AltGr on some keyboards, and does type.)
bool IsAccessKeyPress(const QKeyEvent& event);

// A single-line text box that reports a mouse click inside it: a left-button press and release
// in the box, also when the box already has the focus. Taking the focus by the keyboard, typing
// and text the program writes are no click.
class InputBox final : public QLineEdit {
    Q_OBJECT
public:
    explicit InputBox(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressedInside_ = false;
};

} // namespace rotaglen
