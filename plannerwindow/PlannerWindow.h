#pragma once

#include <QMainWindow>

#include <memory>

#include "planner/Planner.h"
#include "plannerwindow/RunSheet.h"

class QTabWidget;

namespace rotaglen::plannerwindow {

class ChangeRotorPanel;
class ComparePanel;
class ConvertPanel;
class DensityPanel;
class PelletingPanel;
class PlannerDesktop;
class RotorChooser;

// "Rotaglen Run Planner": the rotor chooser beside the planner's questions, one tab each, every
// figure worked out as the user types.
class PlannerWindow final : public QMainWindow {
    Q_OBJECT
public:
    // The catalogue, with the desktop's dialogs.
    PlannerWindow();
    // These rotors, asking `desktop` for files and printers; `desktop` must outlive the window.
    PlannerWindow(planner::RotorSet rotors, PlannerDesktop& desktop);
    ~PlannerWindow() override;

    RotorChooser* chooser() const { return chooser_; }
    QTabWidget* tabs() const { return tabs_; }
    ConvertPanel* convert() const { return convert_; }
    ChangeRotorPanel* changeRotor() const { return changeRotor_; }
    PelletingPanel* pelleting() const { return pelleting_; }
    DensityPanel* density() const { return density_; }
    ComparePanel* compare() const { return compare_; }

    void copyComparison();
    bool exportComparison();
    bool printRunSheet();
    bool saveRunSheetAsPdf();
    RunSheet runSheet() const;

private:
    PlannerWindow(planner::RotorSet rotors, PlannerDesktop* desktop, std::unique_ptr<PlannerDesktop> own);
    void showRotor();
    void tell(const QString& message);

    std::unique_ptr<PlannerDesktop> ownDesktop_;
    PlannerDesktop& desktop_;
    planner::RotorSet rotors_;
    RotorChooser* chooser_;
    QTabWidget* tabs_;
    ConvertPanel* convert_;
    ChangeRotorPanel* changeRotor_;
    PelletingPanel* pelleting_;
    DensityPanel* density_;
    ComparePanel* compare_;
};

} // namespace rotaglen::plannerwindow
