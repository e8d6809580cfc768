#include <QApplication>

#include "app/Form1.h"
#include "app/FormParts.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Every text of the program is in the design font; making it the default before any widget
    // exists spares start-up from loading the desktop's own font for the input boxes' first
    // layout, and gives tooltips the same face.
    QApplication::setFont(rotaglen::DesignFont());
    // The main window is destroyed when it is closed; the program goes on while an About, Help
    // or website window is still open and ends when the last window has been closed.
    auto* window = new rotaglen::Form1;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return application.exec();
}
