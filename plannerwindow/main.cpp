#include "plannerwindow/CaptionFace.h"
#include "plannerwindow/LightStartStyle.h"
#include "plannerwindow/PlannerWindow.h"
#include "windowparts/ApplicationStart.h"

int main(int, char** argv)
{
    // Whatever arguments the program is started with are ignored: it takes none.
    const auto application = rotaglen::OpenApplication(argv[0]);
    QApplication::setDesktopFileName(QStringLiteral("rotaglen-planner"));
    QApplication::setStyle(new rotaglen::plannerwindow::LightStartStyle);
    rotaglen::plannerwindow::KeepCaptionsInAProportionalFace();
    rotaglen::plannerwindow::PlannerWindow window;
    window.show();
    return application->exec();
}
