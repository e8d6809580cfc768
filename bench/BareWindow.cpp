// The yardstick for the main window's start-up: a plain Qt window of the main window's client size
// (433 x 386 pixels) holding one label. The label matters: text is what loads the font database,
// which every window with text pays for, so the comparison charges the main window only for what
// it adds.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Rotaglen 1.0"));
    window.setFixedSize(433, 386);
    QLabel label(QStringLiteral("Rotaglen 1.0"), &window);
    label.move(150, 8);
    window.show();
    return application.exec();
}
