#pragma once

#include <QMainWindow>

#include <QPointer>

#include <memory>
#include <typeinfo>
#include <vector>

#include "planner/RotorSet.h"
#include "plannerwindow/LogTimes.h"
#include "plannerwindow/RunSheet.h"
#include "rotorstore/RotorRegister.h"
#include "rotorstore/RotorStore.h"
#include "storechoice/MyRotorsStore.h"
#include "storechoice/MyRotorsStore.h"

class QComboBox;
class QLabel;
class QTabWidget;
class QTimer;

namespace rotaglen::plannerwindow {

class ChangeRotorPanel;
class ComparePanel;
class ConvertPanel;
class DensityPanel;
class MyRotors;
class MyRotorDialog;
class ParticlesPanel;
class PelletingPanel;
class PlannerDesktop;
class PlannerTab;
class ProtocolPanel;
class RotorChooser;
class RotorLogWindow;

// "Rotaglen Run Planner": the rotor chooser beside the planner's questions, one tab each, every
// figure worked out as the user types; over the catalogue and My rotors,
// which the window adds, changes and removes, and shows anew when another program changes them.
class PlannerWindow final : public QMainWindow {
    Q_OBJECT
public:
    // When My rotors are first read. A store that exists is read just after the window's
    // first frame, so that the catalogue is on the screen as soon as it can be; no store yet costs a
    // stat and is known at once.
    enum class StoreReading { Now, AfterFirstFrame };
    // How often the window looks whether another program changed the store.
    static constexpr int kStorePollMs = 1500;
    // The size the window opens at on a screen whose room for windows is `available`.
    static QSize FirstSize(const QRect& available);

    // The catalogue and the user's own rotors, kept where ROTAGLEN_STORE says (the facility's
    // PostgreSQL store, or a SQLite file), else in the lab's file, with the desktop's dialogs.
    PlannerWindow();
    // The catalogue and the rotors of `store`, asking `desktop` for files, printers and
    // confirmations; `desktop` must outlive the window.
    PlannerWindow(rotorstore::RotorStore store, PlannerDesktop& desktop,
                  StoreReading reading = StoreReading::Now);
    PlannerWindow(std::shared_ptr<storechoice::MyRotorsStore> store, PlannerDesktop& desktop,
                  StoreReading reading = StoreReading::Now);
    ~PlannerWindow() override;

    const planner::RotorSet& rotors() const { return *rotors_; }
    MyRotors* myRotors() const { return myRotors_; }
    // The dialog adding or changing one of My rotors while it is open.
    MyRotorDialog* rotorDialog() const;

    RotorChooser* chooser() const { return chooser_; }
    // The serial of the rotor chosen that the run is planned for, among the register's serials of
    // that model; "no serial" plans for the model's own limits. Beside it, the limits it holds the
    // tabs to, or why a serial is refused.
    QComboBox* serialBox() const { return serialBox_; }
    QLabel* serialNote() const { return serialNote_; }
    // The rotor the tabs plan for: the one chosen, held to its serial's limits where one is chosen.
    const planner::Rotor& plannedRotor() const { return planned_; }
    // The time the register's statuses are worked out at; the desktop's clock unless a test sets one.
    void setClock(LogClock clock);
    // The Rotor log window, opened from the File menu; none until it is first opened.
    RotorLogWindow* rotorLog() const;
    RotorLogWindow* openRotorLog();
    // Reads the register's serials again, as the window does when the store's stamp changes.
    void readSerials();
    // What the window's timer does: reads them again if the store changed since they were read, or
    // the day did (a rule of years may have come due for the serial planned for).
    void pollRegister();
    // Said above the tabs when another program removed the rotor planned for.
    QLabel* rotorGoneNote() const { return goneNote_; }
    QTabWidget* tabs() const { return tabs_; }
    // The tabs' pages. Only the first is built with the window; the others when first shown or
    // asked for, so that the window is on the screen sooner and holds less until they are used.
    ConvertPanel* convert() const;
    ChangeRotorPanel* changeRotor();
    PelletingPanel* pelleting();
    DensityPanel* density();
    ParticlesPanel* particles();
    ProtocolPanel* protocol();
    ComparePanel* compare();

    void copyComparison();
    bool exportComparison();
    bool printRunSheet();
    bool saveRunSheetAsPdf();
    RunSheet runSheet() const;

    // The chooser's buttons: the dialog for a new rotor or for the one chosen, and its removal once
    // the user confirms it.
    void addToMyRotors();
    void editMyRotor();
    bool removeMyRotor();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Start;
    static Start StartWith(std::shared_ptr<storechoice::MyRotorsStore> store, StoreReading reading);
    PlannerWindow(Start start, PlannerDesktop* desktop, std::unique_ptr<PlannerDesktop> own);
    void addMenus();
    void showRotor();
    void tell(const QString& message);
    void readStore();
    void showMyRotors();
    void showStoreNote();
    void openRotorDialog(const rotorstore::MyRotor* editing);

    // The window's tabs, one row each in the order of the tab bar: its title and how its page is made.
    struct TabRow;
    static const std::vector<TabRow>& TabRows();
    // The place in the tab bar of the row whose page is a `panelClass`; -1 for none.
    static int TabIndex(const std::type_info& panelClass);
    void addTabs();
    void buildTab(int index);
    // The tab whose page is a `Panel`: built first if it has not been; or as built, none if not.
    template <class Panel> Panel* tab();
    template <class Panel> Panel* builtTab() const;
    void connectComparison(ComparePanel& compare);

    std::unique_ptr<PlannerDesktop> ownDesktop_;
    PlannerDesktop& desktop_;
    MyRotors* myRotors_;
    bool readStoreAfterFirstFrame_;
    // Shared with the panels, each of which keeps the set it shows until it is given the next.
    std::shared_ptr<const planner::RotorSet> rotors_;
    RotorChooser* chooser_;
    QTabWidget* tabs_;
    // A row's tab as built, by its place in the tab bar; none until it is first shown. Each is a
    // child of the window, and lives as long as it.
    std::vector<PlannerTab*> built_;
    QAction* copyAction_ = nullptr;
    QAction* exportAction_ = nullptr;
    QPointer<MyRotorDialog> rotorDialog_;
    QLabel* goneNote_ = nullptr;
    void showSerials();
    void holdToSerial();
    std::vector<rotorstore::RegisterEntry> serials_; // the register as last read
    LogClock clock_ = SystemNow;
    QComboBox* serialBox_ = nullptr;
    QLabel* serialNote_ = nullptr;
    QTimer* registerTimer_ = nullptr;
    storechoice::StoreStamp registerStamp_;
    rotorlog::Date registerReadOn_{};
    planner::Rotor planned_;
    // The serial planned for, and its limits in force in words, for the run sheet; empty for none.
    QString heldSerial_, heldLimits_;
    QPointer<RotorLogWindow> rotorLog_;
    bool writingStore_ = false; // while the window itself adds, changes or removes one of My rotors
};

} // namespace rotaglen::plannerwindow
