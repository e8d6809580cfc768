#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "planner/Planner.h"
#include "plannerwindow/RunSheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace rotaglen::plannerwindow {

class NumberBox;
class RotorPicker;
class SpeedInput;

// Every rotor that can do the job, in a table users sort by any column, narrowed to one maker, one
// kind and a least capacity; with the minutes each needs to match a reference run, or to pellet a
// particle, when one is given.
class ComparePanel final : public QWidget {
    Q_OBJECT
public:
    ComparePanel(const planner::RotorSet& rotors, QWidget* parent);

    enum Column {
        RotorColumn,
        MakerColumn,
        KindColumn,
        RpmColumn,
        RcfColumn,
        KColumn,
        KSourceColumn,
        MinutesColumn,
        CapacityColumn,
        TubesColumn
    };

    // Works the comparison out if it has not been yet: it is left until it is first looked at, since
    // a table of every rotor is the dearest part of the window to build.
    void refresh();
    // The set was read anew: the comparison is worked out again over it if it was shown.
    void reload();

    // The comparison shown, in the planner's order, and whether it has the minutes column.
    const std::optional<planner::Comparison>& comparison() const { return comparison_; }
    bool withMinutes() const { return withMinutes_; }
    // The comparison as the command-line tool writes it in CSV for the same inputs.
    std::string csv() const;
    // The comparison as printed: the job, and the table's rows in the order shown.
    void fillSheet(RunSheet& sheet) const;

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
    QCheckBox* referenceCheck() const { return reference_; }
    RotorPicker* referenceRotorBox() const { return referenceRotor_; }
    NumberBox* referenceMinutesBox() const { return referenceMinutes_; }
    SpeedInput* referenceSpeed() const { return referenceSpeed_; }
    QTableView* table() const { return table_; }
    // The keyboard's way to sort the table, which a header click also sets: the column (or the
    // planner's own order, quickest first) and whether ascending or descending.
    QComboBox* sortBox() const { return sortBy_; }
    QComboBox* sortOrderBox() const { return sortOrder_; }
    QLabel* leftOut() const { return leftOut_; }
    QLabel* note() const { return note_; }
    // What the k factor cannot know, naming the rotors shown whose published k was set aside.
    QLabel* kLimits() const { return kLimits_; }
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
    void recompute();
    void fillTable();
    void fillMakers();
    void fillSortBox();
    void sortAsChosen();
    void showSortOf(int column, Qt::SortOrder order);

    const planner::RotorSet& rotors_;
    std::optional<planner::Comparison> comparison_;
    bool withMinutes_ = false;
    bool computed_ = false;
    NumberBox* rcf_;
    QComboBox* radius_;
    QComboBox* maker_;
    NumberBox* minCapacity_;
    NumberBox* density_;
    QComboBox* kind_;
    NumberBox* svedberg_;
    QCheckBox* reference_;
    RotorPicker* referenceRotor_;
    NumberBox* referenceMinutes_;
    SpeedInput* referenceSpeed_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* sorted_;
    QTableView* table_;
    QComboBox* sortBy_;
    QComboBox* sortOrder_;
    QLabel* leftOut_;
    QLabel* note_;
    QLabel* kLimits_ = nullptr;
    QPushButton* copy_;
    QPushButton* export_;
    QPushButton* print_;
    QPushButton* pdf_;
};

} // namespace rotaglen::plannerwindow
