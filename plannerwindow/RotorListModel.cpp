#include "plannerwindow/RotorListModel.h"

#include <algorithm>

#include "plannerwindow/PanelParts.h"

namespace rotaglen::plannerwindow {

using planner::Rotor;

void RotorListModel::show(std::shared_ptr<const planner::RotorSet> rotors, std::vector<const Rotor*> rows,
                          bool withMaker)
{
    beginResetModel();
    set_ = std::move(rotors);
    rows_ = std::move(rows);
    withMaker_ = withMaker;
    endResetModel();
}

const Rotor* RotorListModel::rotorAt(int row) const
{
    return row >= 0 && std::size_t(row) < rows_.size() ? rows_[std::size_t(row)] : nullptr;
}

int RotorListModel::rowOf(const Rotor* rotor) const
{
    const auto found = std::find(rows_.begin(), rows_.end(), rotor);
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

int RotorListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant RotorListModel::data(const QModelIndex& index, int role) const
{
    const Rotor* rotor = rotorAt(index.row());
    if (!index.isValid() || !rotor)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return withMaker_ ? ToQString(rotor->name) + QStringLiteral(" \u2013 ") + ToQString(rotor->maker)
                          : ToQString(rotor->name);
    case Qt::ToolTipRole:
        return ToQString(rotor->maker);
    default:
        return {};
    }
}

} // namespace rotaglen::plannerwindow
