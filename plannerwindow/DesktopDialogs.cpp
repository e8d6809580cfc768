#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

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

bool DesktopDialogs::confirm(QWidget* parent, const QString& title, const QString& question,
                             const QString& action)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Cancel, parent);
    QPushButton* goAhead = box.addButton(action, QMessageBox::DestructiveRole);
    // Enter alone must not destroy anything: the safe answer is the default.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == goAhead;
}

} // namespace rotaglen::plannerwindow
