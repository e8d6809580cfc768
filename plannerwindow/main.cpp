#include <QApplication>

#include "plannerwindow/LightStartStyle.h"
#include "plannerwindow/PlannerWindow.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("rotaglen-planner"));
    QApplication::setStyle(new rotaglen::plannerwindow::LightStartStyle);
    rotaglen::plannerwindow::PlannerWindow window;
    window.show();
    return application.exec();
}
