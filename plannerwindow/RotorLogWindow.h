#pragma once

#include <QInputDialog>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

#include "plannerwindow/CorrectRunDialog.h"
#include "plannerwindow/LifeRulesDialog.h"
#include "plannerwindow/LogRunDialog.h"
#include "plannerwindow/LogTimes.h"
#include "plannerwindow/RegisterRotorDialog.h"
#include "rotorstore/RotorRegister.h"
#include "storechoice/MyRotorsStore.h"
#include "storechoice/RegisterStore.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace rotaglen::plannerwindow {

class PlannerDesktop;

// The lab's register of real rotors and their run log, beside the planner: every serial with its
// status, the one chosen with its rules, warnings, runs and corrections; a run logged, a rotor
// registered or retired, and a serial's logbook printed for the safety office. Every figure and
// word of a status is the register's core's, at the time the window's clock gives; the window reads
// the store again when another program (rotaglen-cli beside it, another PC) changes it.
class RotorLogWindow final : public QWidget {
    Q_OBJECT
public:
    // The names of the rotors a serial may be registered as, the one planned for first.
    using Models = std::function<QStringList()>;
    // The register kept beside `store`'s rotors, in the lab's file or the facility's database; the
    // window polls the store's stamp, which another PC's run or serial changes too.
    RotorLogWindow(const storechoice::MyRotorsStore& store, LogClock clock, Models models, PlannerDesktop& desktop,
                   QWidget* parent);
    // A lab's file.
    RotorLogWindow(std::filesystem::path store, LogClock clock, Models models, PlannerDesktop& desktop,
                   QWidget* parent);
    ~RotorLogWindow() override;

    QTableWidget* registerTable() const { return register_; }
    QLabel* details() const { return details_; }
    QLabel* warnings() const { return warnings_; }
    QLabel* rules() const { return rules_; }
    QTableWidget* runsTable() const { return runs_; }
    QTableWidget* correctionsTable() const { return corrections_; }
    // What the window last did, or why the store cannot be read.
    QLabel* said() const { return said_; }
    QPushButton* logButton() const { return logButton_; }
    QPushButton* registerButton() const { return registerButton_; }
    QPushButton* retireButton() const { return retireButton_; }
    QPushButton* printButton() const { return printButton_; }
    QPushButton* rulesButton() const { return rulesButton_; }
    QPushButton* inspectedButton() const { return inspectedButton_; }
    QPushButton* correctButton() const { return correctButton_; }
    CorrectRunDialog* correctDialog() const { return correctDialog_; }
    LifeRulesDialog* rulesDialog() const { return rulesDialog_; }
    QInputDialog* inspectionDialog() const { return inspectionDialog_; }
    LogRunDialog* logRunDialog() const { return logRunDialog_; }
    RegisterRotorDialog* registerDialog() const { return registerDialog_; }
    QInputDialog* retireDialog() const { return retireDialog_; }

    // The serials as last read, in the register's order.
    const std::vector<rotorstore::RegisterEntry>& entries() const { return entries_; }
    // The serial chosen in the table, as last read.
    const rotorstore::RegisterEntry* chosen() const;
    bool choose(const QString& serial);

    void openLogRun();
    void openRegister();
    void openRetire();
    bool retire(const QString& reason);
    bool printLogbook();
    void openRules();
    // The run chosen in the runs' table corrected: voided, or given its real speed or time.
    void openCorrect();
    void openInspected();
    // An inspection of the serial chosen recorded on `day` ("2026-06-01"), by the account's user.
    bool inspected(const QString& day);
    // Reads the register again now, if the store changed since it was last read or the day did
    // since then (a rule of years may have come due).
    void poll();

signals:
    // The register changed, by this window or another program: the planner's serial choice follows.
    void registerChanged();

private:
    RotorLogWindow(std::unique_ptr<storechoice::MyRotorsStore> owned, const storechoice::MyRotorsStore* store,
                   LogClock clock, Models models, PlannerDesktop& desktop, QWidget* parent);
    void reread();
    void showChosen();
    void say(const QString& text);

    std::unique_ptr<storechoice::MyRotorsStore> ownStore_; // a lab's file named by its path alone
    const storechoice::MyRotorsStore& stamps_;
    std::unique_ptr<storechoice::RegisterStore> store_;
    LogClock clock_;
    Models models_;
    PlannerDesktop& desktop_;
    std::optional<storechoice::StoreStamp> stamp_;
    rotorlog::Date readOn_{}; // the day, at UTC, the statuses shown were worked out on
    std::vector<rotorstore::RegisterEntry> entries_;
    rotorstore::LogRead log_;
    QTableWidget* register_;
    QLabel* details_;
    QLabel* warnings_;
    QLabel* rules_;
    QTableWidget* runs_;
    QTableWidget* corrections_;
    QLabel* said_;
    QPushButton* registerButton_;
    QPushButton* logButton_;
    QPushButton* retireButton_;
    QPushButton* printButton_;
    QPushButton* rulesButton_;
    QPushButton* inspectedButton_;
    QPushButton* correctButton_;
    QTimer* timer_;
    QPointer<LogRunDialog> logRunDialog_;
    QPointer<RegisterRotorDialog> registerDialog_;
    QPointer<QInputDialog> retireDialog_;
    QPointer<LifeRulesDialog> rulesDialog_;
    QPointer<CorrectRunDialog> correctDialog_;
    QPointer<QInputDialog> inspectionDialog_;
};

} // namespace rotaglen::plannerwindow
