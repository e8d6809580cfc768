#pragma once

#include <QAbstractTableModel>

namespace rotaglen::plannerwindow {

class ComparisonModel;

// The rotors a comparison leaves out, one row a rotor with the reason the planner gives, in the
// planner's order: the comparison the table shows, followed as it changes. At a high RCF half of a
// lab's thousands of rotors are left out, so a row's texts are made only when it is drawn.
class LeftOutModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { RotorColumn, ReasonColumn, ColumnCount };

    // A child of `comparison`, which holds the rows it reads: it cannot outlive them.
    explicit LeftOutModel(ComparisonModel& comparison);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const ComparisonModel& comparison_;
};

} // namespace rotaglen::plannerwindow
