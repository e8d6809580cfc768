#include "windowparts/WindowBehaviour.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "windowparts/FontsAndColours.h"
#include "windowparts/ProgramIcon.h"

namespace rotaglen {

void MakeFixedWindow(QWidget& window, const char* name, const QString& caption, const QSize& clientSize)
{
    window.setObjectName(QString::fromLatin1(name));
    window.setWindowTitle(caption);
    window.setWindowIcon(ProgramIcon());
    window.setFont(DesignFont());
    window.setFixedSize(clientSize);
}

void CentreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void BringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

void ShowFocusedButtonAsDefault(QWidget& window, QPushButton* windowDefault)
{
    const auto update = [&window, windowDefault](QWidget*, QWidget* now) {
        if (!now || now->window() != &window)
            return; // the focus left for another window: this one keeps its look
        auto* focused = qobject_cast<QPushButton*>(now);
        for (QPushButton* button : window.findChildren<QPushButton*>())
            button->setDefault(focused ? button == focused : button == windowDefault);
    };
    QObject::connect(qApp, &QApplication::focusChanged, &window, update);
    if (windowDefault)
        windowDefault->setDefault(true);
}

} // namespace rotaglen
