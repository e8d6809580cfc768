#include <QApplication>

#include "app/Form1.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The main window is destroyed when it is closed; the program goes on while an About, Help
    // or website window is still open and ends when the last window has been closed.
    auto* window = new rotaglen::Form1;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return application.exec();
}
