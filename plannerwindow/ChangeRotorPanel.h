#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "planner/Answer.h"
#include "planner/KFactor.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"
#include "plannerwindow/PlannerTab.h"
#include "plannerwindow/RunSheet.h"

class QLabel;

namespace rotaglen::plannerwindow {

class NumberBox;
class RotorPicker;
class SpeedInput;

// A run from a protocol, in a rotor the lab may not have, turned into the time that pellets alike
// in the rotor the window plans for, at its top speed or at one the user chooses.
class ChangeRotorPanel final : public QWidget, public PlannerTab {
    Q_OBJECT
public:
    ChangeRotorPanel(std::shared_ptr<const planner::RotorSet> rotors, QWidget* parent);

    void setRotor(const planner::Rotor& rotor) override;
    // The set was read anew: the run's rotor is named from `rotors`; setRotor follows with the rotor
    // planned for.
    void reload(const TabRotors& rotors) override;

    RotorPicker* fromRotorBox() const { return fromRotor_; }
    // A rotor renamed, the run to be matched is in it still; removed, the run waits for another.
    void rotorRenamed(const std::string& from, const std::string& to) override;
    QString removalNote(const std::string& rotorName) const override;
    NumberBox* minutesBox() const { return minutes_; }
    SpeedInput* fromSpeed() const { return fromSpeed_; }
    SpeedInput* toSpeed() const { return toSpeed_; }
    QLabel* toRotor() const { return toRotor_; }
    QLabel* minutes() const { return result_; }
    QLabel* fromK() const { return fromK_; }
    QLabel* toK() const { return toK_; }
    // The RCF of the run in this rotor, at the radius its speed is given at.
    QLabel* toRcf() const { return toRcf_; }
    QLabel* note() const { return note_; }
    // The panel's part of the run sheet: the run in this rotor, and the protocol's it matches.
    void fillSheet(RunSheet& sheet) const override;
    // What the k factor cannot know, naming the rotors shown whose published k was set aside.
    QLabel* kLimits() const { return kLimits_; }

private:
    void recompute();
    void clearResults(const QString& note = {});

    // A copy: the set the rotor came from is replaced when the store is read anew.
    std::optional<planner::Rotor> rotor_;
    std::optional<planner::RunTime> time_;
    std::optional<planner::Answer> answer_; // the planner's answer the labels and the sheet show
    RotorPicker* fromRotor_;
    NumberBox* minutes_;
    SpeedInput* fromSpeed_;
    SpeedInput* toSpeed_;
    QLabel* toRotor_ = nullptr;
    QLabel* result_ = nullptr;
    QLabel* fromK_ = nullptr;
    QLabel* toK_ = nullptr;
    QLabel* toRcf_ = nullptr;
    QLabel* note_;
    QLabel* kLimits_ = nullptr;
};

} // namespace rotaglen::plannerwindow
