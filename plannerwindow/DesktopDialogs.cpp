#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "plannerwindow/PlannerDesktop.h"

namespace rotaglen::plannerwindow {

QString DesktopDialogs::saveFileName(QWidget* parent, const QString& title, const QString& suggestedName,
                                     const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, suggestedName, filter);
}

bool DesktopDialogs::setUpPrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace rotaglen::plannerwindow
