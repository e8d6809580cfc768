#include "plannerwindow/ComparisonModel.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "planner/CompareAnswer.h"
#include "planner/PlannerText.h"
#include "plannerwindow/PanelParts.h"

namespace rotaglen::plannerwindow {

using namespace planner;

namespace {

const char* const kColumnTitles[] = {"Rotor",    "Maker",  "kind", "rpm",           "RCF at R max (x g)",
                                     "k factor", "k from", "min",  "capacity (ml)", "tubes"};
static_assert(std::size(kColumnTitles) == ComparisonModel::ColumnCount);

// The planner's column of a comparison each of the table's columns shows.
const char* const kKeyOfColumn[] = {"rotor",    "maker",  "kind",    "rpm",      "rcf",
                                    "k_factor", "k_source", "minutes", "capacity", "tubes"};
static_assert(std::size(kKeyOfColumn) == ComparisonModel::ColumnCount);

bool IsFigure(int column)
{
    using C = ComparisonModel::Column;
    return column == C::RpmColumn || column == C::RcfColumn || column == C::KColumn ||
           column == C::MinutesColumn || column == C::CapacityColumn;
}

} // namespace

QString ComparisonModel::Title(int column) { return QString::fromLatin1(kColumnTitles[column]); }

void ComparisonModel::show(std::shared_ptr<const RotorSet> rotors, std::optional<Comparison> comparison,
                           bool withMinutes)
{
    beginResetModel();
    rotors_ = std::move(rotors);
    comparison_ = std::move(comparison);
    withMinutes_ = withMinutes;
    texts_.assign(comparison_ ? comparison_->rows.size() : 0, QStringList());
    putInOrder();
    endResetModel();
}

const Rotor* ComparisonModel::rotorAt(int row) const
{
    if (row < 0 || std::size_t(row) >= order_.size())
        return nullptr;
    return comparison_->rows[order_[std::size_t(row)]].rotor;
}

int ComparisonModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(order_.size());
}

int ComparisonModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {

// A cell's text as the planner's answer gives it to people, the command-line tool's table's: only
// the cell of that one column is made, since a table sorted by a column reads every row's at every
// keystroke. A figure not known, and a capacity the job did not hold a row to, are blank.
QString CellText(const CompareRow& row, int column, bool withMinutes)
{
    if (column == ComparisonModel::CapacityColumn && !row.capacity)
        return {};
    for (const ColumnOf<CompareRow>& each : CompareColumns(withMinutes)) {
        if (each.column.key != kKeyOfColumn[column])
            continue;
        const AnswerCell cell = each.cell(row);
        if (cell.kind == AnswerCell::Kind::None)
            return {};
        // A text as stored, without the blanks that pad it.
        return cell.kind == AnswerCell::Kind::Text ? ToQString(cell.text).trimmed() : ToQString(cell.text);
    }
    return {};
}

} // namespace

QString ComparisonModel::text(const CompareRow& row, int column) const
{
    return CellText(row, column, withMinutes_);
}

const QStringList& ComparisonModel::rowTexts(std::size_t row) const
{
    QStringList& texts = texts_[row];
    if (texts.isEmpty()) {
        const CompareRow& compared = comparison_->rows[row];
        for (int column = 0; column < ColumnCount; ++column)
            texts << CellText(compared, column, withMinutes_);
    }
    return texts;
}

QStringList ComparisonModel::rowTexts(int row, const std::vector<int>& columns) const
{
    QStringList texts;
    const QStringList& all = rowTexts(order_[std::size_t(row)]);
    for (const int column : columns)
        texts << all[column];
    return texts;
}

QVariant ComparisonModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return rowTexts(order_[std::size_t(index.row())])[index.column()];
    case Qt::TextAlignmentRole:
        if (IsFigure(index.column()))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    default:
        return {};
    }
}

QVariant ComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return Title(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

ComparisonModel::SortKey ComparisonModel::sortKey(const CompareRow& row, int column) const
{
    switch (column) {
    case RpmColumn:
        return {true, row.speedRpm, {}};
    case RcfColumn:
        return {true, row.rcfAtRMaxG, {}};
    case KColumn:
        return {row.k.has_value(), row.k ? row.k->value : 0, {}};
    case MinutesColumn:
        return {row.minutes.has_value(), row.minutes.value_or(0), {}};
    case CapacityColumn:
        // A capacity not known sorts as less than any, as the smallest.
        return {true, row.capacity ? row.capacity->ml : -1.0, {}};
    default:
        // Folded once a row, so that the sort compares plain texts: ignoring case pair by pair
        // held a keystroke for several milliseconds over the lab's thousands of rotors.
        return {true, 0, text(row, column).toCaseFolded()};
    }
}

void ComparisonModel::putInOrder()
{
    order_.resize(comparison_ ? comparison_->rows.size() : 0);
    std::iota(order_.begin(), order_.end(), std::size_t(0));
    if (sortColumn_ < 0 || !comparison_)
        return;
    // Each row's key once, not at every comparison of two rows.
    std::vector<SortKey> keys;
    keys.reserve(order_.size());
    for (const CompareRow& row : comparison_->rows)
        keys.push_back(sortKey(row, sortColumn_));
    const bool figure = IsFigure(sortColumn_);
    const auto less = [&](std::size_t left, std::size_t right) {
        const SortKey& a = keys[left];
        const SortKey& b = keys[right];
        if (!a.known)
            return false;
        if (!b.known)
            return true;
        return figure ? a.number < b.number : a.text < b.text;
    };
    if (sortOrder_ == Qt::AscendingOrder)
        std::stable_sort(order_.begin(), order_.end(), less);
    else
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t left, std::size_t right) { return less(right, left); });
}

void ComparisonModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows the view holds (its current row, its selection) follow their rotors to their new places.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> rowsBefore;
    for (const QModelIndex& index : before)
        rowsBefore.push_back(order_[std::size_t(index.row())]);
    sortColumn_ = column;
    sortOrder_ = order;
    putInOrder();
    std::vector<std::size_t> placeOf(order_.size());
    for (std::size_t place = 0; place < order_.size(); ++place)
        placeOf[order_[place]] = place;
    QModelIndexList after;
    for (std::size_t i = 0; i < std::size_t(before.size()); ++i)
        after << index(int(placeOf[rowsBefore[i]]), before[int(i)].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace rotaglen::plannerwindow
