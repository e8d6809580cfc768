#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "planner/Comparison.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"

namespace rotaglen::plannerwindow {

// The rows of a comparison as the table shows them, one row a rotor, in the order the user sorted
// them by (or the planner's own, quickest first). Each cell's text is the command-line tool's for the
// same row, made when the cell is drawn: a comparison over thousands of My rotors is shown
// again at every keystroke, and only the rows on the screen are ever read.
class ComparisonModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // In the order of the columns.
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
        TubesColumn,
        ColumnCount
    };
    static QString Title(int column);

    using QAbstractTableModel::QAbstractTableModel;

    // The comparison over `rotors`, which the model keeps alive while it shows rows of it; sorted as
    // the last sort asked.
    void show(std::shared_ptr<const planner::RotorSet> rotors, std::optional<planner::Comparison> comparison,
              bool withMinutes);
    const std::optional<planner::Comparison>& comparison() const { return comparison_; }
    bool withMinutes() const { return withMinutes_; }
    // The rotor of a row as shown.
    const planner::Rotor* rotorAt(int row) const;
    // The texts of a row as shown, in the columns given.
    QStringList rowTexts(int row, const std::vector<int>& columns) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // By a column's figures or words, ties keeping the planner's order; column -1 is the planner's
    // own order. As a table sorted through QSortFilterProxyModel sorts: words ignoring case, a
    // figure not known after every known one when ascending.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct SortKey {
        bool known = true;
        double number = 0;
        QString text;
    };
    SortKey sortKey(const planner::CompareRow& row, int column) const;
    QString text(const planner::CompareRow& row, int column) const;
    // Every column's text of the comparison's row `row`, made the first time the row is read: a
    // repaint reads each cell several times, and each cell's text comes from the whole row's.
    const QStringList& rowTexts(std::size_t row) const;
    void putInOrder();

    std::shared_ptr<const planner::RotorSet> rotors_;
    std::optional<planner::Comparison> comparison_;
    bool withMinutes_ = false;
    std::vector<std::size_t> order_; // the comparison's rows as shown
    mutable std::vector<QStringList> texts_; // by the comparison's row; empty until first read
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace rotaglen::plannerwindow
