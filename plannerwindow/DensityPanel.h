#pragma once

#include <QList>
#include <QWidget>

#include <optional>

#include "planner/Answer.h"
#include "planner/Conversions.h"
#include "planner/Rotor.h"
#include "plannerwindow/PlannerTab.h"
#include "plannerwindow/RunSheet.h"

class QComboBox;
class QLabel;

namespace rotaglen::plannerwindow {

class NumberBox;

// The speed a dense sample may be run at: the rotor's top speed lowered for a density above the one
// it is rated for, which users take from their rotor's manual; for a CsCl sample, lowered further
// where the salt's gradient would precipitate at R max.
class DensityPanel final : public QWidget, public PlannerTab {
    Q_OBJECT
public:
    explicit DensityPanel(QWidget* parent);

    void setRotor(const planner::Rotor& rotor) override;

    NumberBox* densityBox() const { return density_; }
    NumberBox* ratedDensityBox() const { return rated_; }
    QComboBox* saltBox() const { return salt_; }
    // The salt's two figures, from the rotor's manual; shown when a salt is chosen.
    NumberBox* betaBox() const { return beta_; }
    NumberBox* saturationBox() const { return saturation_; }
    NumberBox* meniscusBox() const { return meniscus_; }
    QLabel* precipitationSpeed() const { return precipitationSpeed_; }
    // What the speed covers: the density only, or which of the two limits holds and why.
    QLabel* covers() const { return covers_; }
    QLabel* speed() const { return speed_; }
    QLabel* rcf() const { return rcf_; }
    QLabel* note() const { return note_; }
    // The panel's part of the run sheet: the dense sample's top speed.
    void fillSheet(RunSheet& sheet) const override;

private:
    void recompute();

    // A copy: the set the rotor came from is replaced when the store is read anew.
    std::optional<planner::Rotor> rotor_;
    std::optional<planner::Answer> answer_; // the planner's answer the labels and the sheet show
    NumberBox* density_;
    NumberBox* rated_;
    QComboBox* salt_;
    NumberBox* beta_;
    NumberBox* saturation_;
    NumberBox* meniscus_;
    // The salt's rows (captions, boxes and their notes), hidden without a salt.
    QList<QWidget*> saltRows_;
    QLabel* precipitationSpeed_ = nullptr;
    QLabel* covers_;
    QLabel* speed_ = nullptr;
    QLabel* rcf_ = nullptr;
    QLabel* note_;
};

} // namespace rotaglen::plannerwindow
