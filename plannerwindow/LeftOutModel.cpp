#include "plannerwindow/LeftOutModel.h"

#include "plannerwindow/ComparisonModel.h"
#include "plannerwindow/PanelParts.h"

namespace rotaglen::plannerwindow {

LeftOutModel::LeftOutModel(ComparisonModel& comparison)
    : QAbstractTableModel(&comparison), comparison_(comparison)
{
    // A new comparison is shown by a reset of its model, and so is its list of rotors left out.
    connect(&comparison, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&comparison, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
}

int LeftOutModel::rowCount(const QModelIndex& parent) const
{
    const auto& comparison = comparison_.comparison();
    return parent.isValid() || !comparison ? 0 : int(comparison->leftOut.size());
}

int LeftOutModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant LeftOutModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // A name or a reason may be longer than its column is wide: the tooltip has it whole.
    const planner::LeftOut& out = comparison_.comparison()->leftOut[std::size_t(index.row())];
    return ToQString(index.column() == RotorColumn ? out.rotor->name : out.reason);
}

QVariant LeftOutModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == RotorColumn ? QStringLiteral("Rotor") : QStringLiteral("Why it is left out");
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace rotaglen::plannerwindow
