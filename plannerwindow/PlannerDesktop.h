#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace rotaglen::plannerwindow {

// What the planner window asks of the desktop: which file to open, where to save a file, which printer to use, and
// whether the user means a step that cannot be undone. Tests answer in place of the dialogs, which
// would wait for a user.
class PlannerDesktop {
public:
    virtual ~PlannerDesktop() = default;
    // The file to save to; empty when the user cancels.
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& suggestedName,
                                 const QString& filter) = 0;
    // The file to open; empty when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    // Lets the user choose and set up a printer; false when the user cancels.
    virtual bool setUpPrinter(QWidget* parent, QPrinter& printer) = 0;
    // Asks `question`, with `action` as the button that goes ahead; false when the user declines.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& question,
                         const QString& action) = 0;
};

// The desktop's own file and print dialogs.
class DesktopDialogs final : public PlannerDesktop {
public:
    QString saveFileName(QWidget* parent, const QString& title, const QString& suggestedName,
                         const QString& filter) override;
    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override;
    bool setUpPrinter(QWidget* parent, QPrinter& printer) override;
    bool confirm(QWidget* parent, const QString& title, const QString& question,
                 const QString& action) override;
};

} // namespace rotaglen::plannerwindow
