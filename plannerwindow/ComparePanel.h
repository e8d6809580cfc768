#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "planner/ComparableRotors.h"
#include "planner/Comparison.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"
#include "plannerwindow/ComparisonModel.h"
#include "plannerwindow/PlannerTab.h"
#include "plannerwindow/RunSheet.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;

namespace rotaglen::plannerwindow {

class NumberBox;
class RotorPicker;
class SpeedInput;

// Every rotor that can do the job, in a table users sort by any column, narrowed to one maker, one
// kind and a least capacity; with the minutes each needs to match a reference run, or to pellet a
// particle, when one is given.
class ComparePanel final : public QWidget, public PlannerTab {
    Q_OBJECT
public:
    // `ready` is the set held ready for comparing where it was made already, or none: it is then
    // made at the first comparison.
    ComparePanel(std::shared_ptr<const planner::RotorSet> rotors,
                 std::shared_ptr<const planner::ComparableRotors> ready, QWidget* parent);

    using enum ComparisonModel::Column;

    // Works the comparison out if it has not been yet: it is left until it is first looked at, since
    // a table of every rotor is the dearest part of the window to build.
    void refresh();
    // The set was read anew: the comparison is worked out again over it if it was shown.
    void reload(const TabRotors& rotors) override;
    // The comparison is of every rotor that can do the job, whichever the user chose to plan for.
    void setRotor(const planner::Rotor&) override {}

    // The comparison shown, in the planner's order, and whether it has the minutes column.
    const std::optional<planner::Comparison>& comparison() const { return model_->comparison(); }
    bool withMinutes() const { return model_->withMinutes(); }
    // The comparison as the command-line tool writes it in CSV for the same inputs.
    std::string csv() const;
    // The comparison as printed: the job, and the table's rows in the order shown; of many rotors,
    // so under no one rotor's figures.
    void fillSheet(RunSheet& sheet) const override;
    bool sheetOfTheRotorChosen() const override { return false; }

    NumberBox* rcfBox() const { return rcf_; }
    QComboBox* radiusBox() const { return radius_; }
    QComboBox* makerBox() const { return maker_; }
    NumberBox* minCapacityBox() const { return minCapacity_; }
    NumberBox* densityBox() const { return density_; }
    // Only rotors of one kind; "all kinds" leaves vertical and near-vertical rotors out of a
    // pelleting job, which nobody pellets in.
    QComboBox* kindBox() const { return kind_; }
    // A particle's sedimentation coefficient: each rotor's time to pellet it, sorted by it.
    NumberBox* svedbergBox() const { return svedberg_; }
    // Only the rotors that finish within this many minutes, for a job with minutes.
    NumberBox* withinBox() const { return within_; }
    // Only the first rows, in the planner's order: the quickest few.
    NumberBox* topBox() const { return top_; }
    // The job the table answers, in the words of rotaglen-cli compare's first line.
    QLabel* jobLine() const { return job_; }
    QCheckBox* referenceCheck() const { return reference_; }
    RotorPicker* referenceRotorBox() const { return referenceRotor_; }
    // A rotor renamed, the reference run the comparison matches is in it still; removed, the
    // comparison waits for another.
    void rotorRenamed(const std::string& from, const std::string& to) override;
    QString removalNote(const std::string& rotorName) const override;
    NumberBox* referenceMinutesBox() const { return referenceMinutes_; }
    SpeedInput* referenceSpeed() const { return referenceSpeed_; }
    QTableView* table() const { return table_; }
    // The keyboard's way to sort the table, which a header click also sets: the column (or the
    // planner's own order, quickest first) and whether ascending or descending.
    QComboBox* sortBox() const { return sortBy_; }
    QComboBox* sortOrderBox() const { return sortOrder_; }
    // The rotors left out, in one line however many they are: the first few by name and how many
    // more. The button beside it opens the list of every one with its reason.
    QLabel* leftOut() const { return leftOut_; }
    QPushButton* whyLeftOutButton() const { return whyLeftOut_; }
    // The list the button opens, none until it is first opened; it follows the comparison.
    QDialog* leftOutList() const { return leftOutList_; }
    QTableView* leftOutTable() const { return leftOutTable_; }
    // In the list, above the table: each reason once, with how many rotors it leaves out and all
    // their names.
    QLabel* leftOutGroups() const { return leftOutGroups_; }
    QLabel* note() const { return note_; }
    // What the k factor cannot know, naming the rotors shown whose published k was set aside.
    QLabel* kLimits() const { return kLimits_; }
    QLabel* upperBound() const { return upperBound_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* pdfButton() const { return pdf_; }

signals:
    void rotorPicked(const planner::Rotor& rotor);
    void comparisonChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placeBoxes();
    // The reference run's boxes, set in under its check box.
    QGridLayout* placeReferenceRun();
    void setUpTable();
    void connectBoxes();
    void recompute();
    // The set and, when it is over that very set, what holds it ready for comparing.
    void takeSet(std::shared_ptr<const planner::RotorSet> rotors,
                 std::shared_ptr<const planner::ComparableRotors> ready);
    // The query of the boxes, or none while a figure is missing or wrong, each marked as it is read.
    std::optional<planner::CompareQuery> readQuery();
    void showComparison();
    QHBoxLayout* placeLeftOut();
    void showLeftOut();
    void openLeftOutList();
    // The list of every rotor left out with its reason, in a window of its own beside the main one,
    // that follows the comparison while it is open.
    void makeLeftOutList();
    void sizeColumns();
    void fillMakers();
    void fillSortBox();
    void sortAsChosen();
    void showSortOf(int column, Qt::SortOrder order);

    std::shared_ptr<const planner::RotorSet> rotors_;
    // The rotors held ready for comparing: as given with the set, or made at the first comparison
    // over it. Shared, since the one given is made on the worker that read the store.
    std::shared_ptr<const planner::ComparableRotors> comparable_;
    bool computed_ = false;
    // Columns are sized to their texts once, when they first have rows, rather than at every
    // keystroke; the minutes when they are first shown.
    bool columnsSized_ = false;
    bool minutesSized_ = false;
    NumberBox* rcf_;
    QComboBox* radius_;
    QComboBox* maker_;
    NumberBox* minCapacity_;
    NumberBox* density_;
    QComboBox* kind_;
    NumberBox* svedberg_;
    NumberBox* within_;
    NumberBox* top_;
    QLabel* job_;
    // The query the comparison shown answers, for the job line and the run sheet.
    std::optional<planner::CompareQuery> shownQuery_;
    QCheckBox* reference_;
    RotorPicker* referenceRotor_;
    NumberBox* referenceMinutes_;
    SpeedInput* referenceSpeed_;
    ComparisonModel* model_;
    QTableView* table_;
    QComboBox* sortBy_;
    QComboBox* sortOrder_;
    QLabel* leftOut_;
    QPushButton* whyLeftOut_;
    QDialog* leftOutList_ = nullptr;
    QLabel* leftOutHeading_ = nullptr;
    QLabel* leftOutGroups_ = nullptr;
    QTableView* leftOutTable_ = nullptr;
    QLabel* note_;
    // Under a comparison of pelleting times: how many rows are fixed-angle rotors, whose minutes are
    // upper bounds, and why; hidden for any other job.
    QLabel* upperBound_ = nullptr;
    QLabel* kLimits_ = nullptr;
    QPushButton* copy_;
    QPushButton* export_;
    QPushButton* print_;
    QPushButton* pdf_;
};

} // namespace rotaglen::plannerwindow
