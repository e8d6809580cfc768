#include "windowparts/ProgramIcon.h"

#include <QCoreApplication>
#include <QPixmap>

#include "windowparts/rotaglen.xpm"

namespace rotaglen {

namespace {

QIcon& TheIcon()
{
    static QIcon icon;
    return icon;
}

// Pixmaps belong to the application and must go before it does.
void ForgetIcon() { TheIcon() = QIcon(); }

} // namespace

QIcon ProgramIcon()
{
    QIcon& icon = TheIcon();
    if (icon.isNull()) {
        icon = QIcon(QPixmap(rotaglen_xpm));
        qAddPostRoutine(&ForgetIcon);
    }
    return icon;
}

} // namespace rotaglen
