#pragma once

#include <QWidget>

#include "planner/Planner.h"

class QLabel;

namespace rotaglen::plannerwindow {

class NumberBox;

// The speed a dense sample may be run at: the rotor's top speed lowered for a density above the one
// it is rated for, which users take from their rotor's manual.
class DensityPanel final : public QWidget {
    Q_OBJECT
public:
    explicit DensityPanel(QWidget* parent);

    void setRotor(const planner::Rotor& rotor);

    NumberBox* densityBox() const { return density_; }
    NumberBox* ratedDensityBox() const { return rated_; }
    QLabel* speed() const { return speed_; }
    QLabel* rcf() const { return rcf_; }
    QLabel* note() const { return note_; }

private:
    void recompute();

    const planner::Rotor* rotor_ = nullptr;
    NumberBox* density_;
    NumberBox* rated_;
    QLabel* speed_ = nullptr;
    QLabel* rcf_ = nullptr;
    QLabel* note_;
};

} // namespace rotaglen::plannerwindow
