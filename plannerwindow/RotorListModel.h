#pragma once

#include <QAbstractListModel>

#include <memory>
#include <vector>

#include "planner/Rotor.h"
#include "planner/RotorSet.h"

namespace rotaglen::plannerwindow {

// Rotors of a set as a list shows them, one row a rotor, its maker in the row's tooltip: a list of
// every one of thousands of My rotors is made again at a search's every keystroke and when
// another program changes the store, and only the rows on the screen are ever read.
class RotorListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // `rows` are rotors of `rotors`, which the model keeps alive while it lists them; each is shown
    // by its name, followed by its maker's with `withMaker`.
    void show(std::shared_ptr<const planner::RotorSet> rotors, std::vector<const planner::Rotor*> rows,
              bool withMaker);
    const std::vector<const planner::Rotor*>& rotors() const { return rows_; }
    // The rotor of a row, or none.
    const planner::Rotor* rotorAt(int row) const;
    // The row of a rotor, or -1.
    int rowOf(const planner::Rotor* rotor) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<const planner::RotorSet> set_;
    std::vector<const planner::Rotor*> rows_;
    bool withMaker_ = false;
};

} // namespace rotaglen::plannerwindow
