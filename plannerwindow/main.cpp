#include <QApplication>

#include "plannerwindow/PlannerWindow.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("rotaglen-planner"));
    rotaglen::plannerwindow::PlannerWindow window;
    window.show();
    return application.exec();
}
