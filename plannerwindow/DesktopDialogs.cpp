#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "plannerwindow/ChartsAndPaper.h"
#include "plannerwindow/PlannerDesktop.h"

namespace rotaglen::plannerwindow {

QString DesktopDialogs::saveFileName(QWidget* parent, const QString& title, const QString& suggestedName,
                                     const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, suggestedName, filter);
}

QString DesktopDialogs::openFileName(QWidget* parent, const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

bool DesktopDialogs::setUpPrinter(QWidget* parent, QPrinter& printer)
{
    // The print dialog is Qt Print Support's, in the module that prints.
    ChartsAndPaper* module = LoadChartsAndPaper();
    return module && module->askForPrinter(parent, printer);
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
