#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "planner/Protocol.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"
#include "plannerwindow/PlannerTab.h"
#include "plannerwindow/RunSheet.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace rotaglen::plannerwindow {

class NumberBox;
class PlannerDesktop;

// A differential-centrifugation protocol, step by step, carried over to the rotor the window plans
// for: entered in a table or opened from a CSV or JSON file, each step's run in this rotor with
// its k factors and, for a particle density, the smallest particle it pellets whole. Saved in the
// file format rotaglen-cli protocol reads, and printed as one run sheet with a line a step.
class ProtocolPanel final : public QWidget, public PlannerTab {
    Q_OBJECT
public:
    ProtocolPanel(std::shared_ptr<const planner::RotorSet> rotors, PlannerDesktop& desktop, QWidget* parent);

    void setRotor(const planner::Rotor& rotor) override;
    // The set was read anew: the steps' rotors are looked up in `rotors`.
    void reload(const TabRotors& rotors) override;

    // The steps as the user writes them, in the columns of the file: rotor, rpm, RCF, radius,
    // minutes, label. A row left wholly blank is no step.
    enum Column { RotorColumn, RpmColumn, RcfColumn, RadiusColumn, MinutesColumn, LabelColumn };
    QTableWidget* steps() const { return steps_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* saveButton() const { return save_; }
    NumberBox* particleDensityBox() const { return particleDensity_; }
    NumberBox* waterBox() const { return water_; }
    // Off: each step at the RCF it had in its own rotor. On: a step given in rpm at this rotor's
    // top speed, as rotaglen-cli protocol --top-speed.
    QCheckBox* topSpeedBox() const { return topSpeed_; }
    // Every bad step, by its line in the table, with its reasons; hidden while every step is good.
    QLabel* problems() const { return problems_; }
    // The file last opened or saved, or why it was not.
    QLabel* fileNote() const { return fileNote_; }
    // The steps in this rotor, in rotaglen-cli protocol's columns and words.
    QTableWidget* converted() const { return converted_; }
    // What the k factor cannot know, and what the cut-off assumes.
    QLabel* note() const { return note_; }

    // Each converted step's cells as the converted table shows them, in its columns.
    const std::vector<QStringList>& convertedRows() const { return rows_; }
    QStringList convertedColumns() const;

    // Asks the desktop for a file and reads it into the table; false when cancelled or refused.
    bool openProtocol();
    // Writes the steps to a file the desktop names: JSON where its name ends in .json, else CSV.
    bool saveProtocol();

    // The panel's part of the run sheet: the protocol in this rotor, a line a step.
    void fillSheet(RunSheet& sheet) const override;

signals:
    void protocolChanged();

private:
    void placeParts();
    void addStep(const QStringList& cells = {});
    void recompute();
    // The table's steps, each read as the file reader reads a line, or the problems marked.
    bool readSteps();
    void showSteps(const std::vector<planner::ProtocolStep>& steps);

    std::shared_ptr<const planner::RotorSet> rotors_;
    PlannerDesktop& desktop_;
    // A copy: the set the rotor came from is replaced when the store is read anew.
    std::optional<planner::Rotor> rotor_;
    std::vector<planner::ProtocolStep> read_; // the table's steps, while every one is good
    // The planner's answer for the steps in this rotor, as the table and the sheet show it: the
    // columns people read, a row a step, and its notes in one paragraph.
    QStringList columns_;
    std::vector<QStringList> rows_;
    QString notes_;
    double totalMinutes_ = 0; // the converted steps' in all
    bool filling_ = false; // while the panel writes the table itself
    QTableWidget* steps_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* open_;
    QPushButton* save_;
    NumberBox* particleDensity_;
    NumberBox* water_;
    QCheckBox* topSpeed_;
    QLabel* problems_;
    QLabel* fileNote_;
    QTableWidget* converted_;
    QLabel* note_;
};

} // namespace rotaglen::plannerwindow
