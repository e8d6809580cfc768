#pragma once

#include <QWidget>

#include <optional>
#include <vector>

#include "planner/Answer.h"
#include "planner/KFactor.h"
#include "planner/ParticleFigures.h"
#include "planner/Particles.h"
#include "planner/Rotor.h"
#include "planner/TubePath.h"
#include "plannerwindow/PlannerTab.h"
#include "plannerwindow/RunSheet.h"

class QLabel;

namespace rotaglen::plannerwindow {

class FieldBox;
class NumberBox;
class ParticleInput;
class SpeedInput;
class TubeInput;

// How long a particle of S Svedberg units takes to pellet in the rotor, at its top speed or at one
// the user chooses. A particle may be given by its diameter and density in place of S; with its
// density and medium, beside S or in its place, the panel shows the run's cut-off diameter and how
// much of each size of a spread the user types the run pellets.
class PelletingPanel final : public QWidget, public PlannerTab {
    Q_OBJECT
public:
    explicit PelletingPanel(QWidget* parent);

    void setRotor(const planner::Rotor& rotor) override;

    NumberBox* svedbergBox() const { return svedberg_; }
    SpeedInput* speed() const { return speed_; }
    QLabel* hours() const { return hours_; }
    QLabel* kFactor() const { return k_; }
    QLabel* note() const { return note_; }
    // A fixed-angle rotor's tube, and the time and cut-off across it beside the k-based ones.
    TubeInput* tube() const { return tube_; }
    QLabel* acrossTube() const { return acrossTube_; }
    // Why a fixed-angle rotor's time and cut-off are upper bounds; hidden for another kind.
    QLabel* upperBound() const { return upperBound_; }
    // The panel's part of the run sheet: the run that pellets the particle.
    void fillSheet(RunSheet& sheet) const override;
    // What the k factor cannot know, naming the rotors shown whose published k was set aside.
    QLabel* kLimits() const { return kLimits_; }

    ParticleInput* particle() const { return particle_; }
    FieldBox* sizesBox() const { return sizes_; }
    QLabel* particleSvedberg() const { return particleSvedberg_; }
    QLabel* cutOff() const { return cutOff_; }
    // One line a size typed, in its order: "50 nm: 0.231 pelleted" or "200 nm: all pelleted".
    QLabel* sizesPelleted() const { return sizesPelleted_; }

private:
    void recompute();
    void clearResults(const QString& note = {});

    // A copy: the set the rotor came from is replaced when the store is read anew.
    std::optional<planner::Rotor> rotor_;
    std::optional<planner::Pelleting> pelleting_;
    std::optional<planner::Answer> answer_; // the planner's answer the labels and the sheet show
    NumberBox* svedberg_;
    SpeedInput* speed_;
    QLabel* hours_ = nullptr;
    QLabel* k_ = nullptr;
    QLabel* note_;
    QLabel* kLimits_ = nullptr;

    ParticleInput* particle_;
    FieldBox* sizes_;
    QLabel* particleSvedberg_ = nullptr;
    QLabel* cutOff_ = nullptr;
    QLabel* sizesPelleted_ = nullptr;

    TubeInput* tube_;
    QLabel* acrossTube_ = nullptr;
    QLabel* hoursCaption_ = nullptr;
    QLabel* cutOffCaption_ = nullptr;
    std::vector<QWidget*> acrossRow_;
    QLabel* upperBound_ = nullptr;
};

} // namespace rotaglen::plannerwindow
