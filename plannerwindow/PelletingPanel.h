#pragma once

#include <QWidget>

#include <optional>

#include "planner/KFactor.h"
#include "planner/Rotor.h"
#include "plannerwindow/RunSheet.h"

class QLabel;

namespace rotaglen::plannerwindow {

class NumberBox;
class SpeedInput;

// How long a particle of S Svedberg units takes to pellet in the rotor, at its top speed or at one
// the user chooses.
class PelletingPanel final : public QWidget {
    Q_OBJECT
public:
    explicit PelletingPanel(QWidget* parent);

    void setRotor(const planner::Rotor& rotor);

    NumberBox* svedbergBox() const { return svedberg_; }
    SpeedInput* speed() const { return speed_; }
    QLabel* hours() const { return hours_; }
    QLabel* kFactor() const { return k_; }
    QLabel* note() const { return note_; }
    // The panel's part of the run sheet: the run that pellets the particle.
    void fillSheet(RunSheet& sheet) const;
    // What the k factor cannot know, naming the rotors shown whose published k was set aside.
    QLabel* kLimits() const { return kLimits_; }

private:
    void recompute();
    void clearResults(const QString& note = {});

    // A copy: the set the rotor came from is replaced when the store is read anew.
    std::optional<planner::Rotor> rotor_;
    std::optional<planner::Pelleting> pelleting_;
    NumberBox* svedberg_;
    SpeedInput* speed_;
    QLabel* hours_ = nullptr;
    QLabel* k_ = nullptr;
    QLabel* note_;
    QLabel* kLimits_ = nullptr;
};

} // namespace rotaglen::plannerwindow
