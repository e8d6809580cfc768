#pragma once

#include <QObject>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planner/Particles.h"
#include "planner/Refusals.h"
#include "planner/Rotor.h"
#include "planner/TubePath.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

namespace rotaglen::plannerwindow {

class NumberBox;

// A particle as EV and virus papers describe it: its diameter and density, and the medium it
// sediments through, water at a temperature or one whose density and viscosity the user gives.
// Each box is marked where its text is no such figure or the planner refuses it (water beyond its
// table, a particle no denser than its medium).
class ParticleInput final : public QObject {
    Q_OBJECT
public:
    // The medium's choice, in the order of its box's entries.
    enum MediumKind { Water, OtherMedium };

    explicit ParticleInput(QWidget* parent);

    // Places the captions, boxes and notes from `row` on, two columns wide from column 0.
    void place(QGridLayout& grid, int& row);

    NumberBox* diameterBox() const { return diameter_; }
    NumberBox* densityBox() const { return density_; }
    QComboBox* mediumBox() const { return medium_; }
    NumberBox* temperatureBox() const { return temperature_; }
    NumberBox* mediumDensityBox() const { return mediumDensity_; }
    NumberBox* viscosityBox() const { return viscosity_; }
    // The first box and the last, for the page's tab order.
    QWidget* first() const;
    QWidget* last() const;

    struct Reading {
        std::optional<double> diameterNm;
        std::optional<double> densityGPerMl;
        std::optional<planner::Medium> medium;
        bool problem = false; // a box is marked
        // The particle where its diameter, its density and the medium are all given and sound.
        std::optional<planner::Particle> particle() const;
    };
    Reading readAndMark();

    // Whether the user typed the particle's diameter or density: the medium alone, which holds a
    // temperature from the start, is no particle.
    bool particleTyped() const;

signals:
    void changed();

private:
    void showMediumKind();

    NumberBox* diameter_;
    NumberBox* density_;
    QComboBox* medium_;
    NumberBox* temperature_;
    NumberBox* mediumDensity_;
    NumberBox* viscosity_;
    QLabel* mediumCaption_ = nullptr;
    std::vector<QWidget*> waterRow_, otherRows_;
};

// A fixed-angle rotor's tube as its manual gives it, its inner diameter and its angle to the axis,
// for the time and cut-off across the tube beside the k factor's. Shown only for a rotor that may
// hold tilted tubes; each box is marked where its text is no figure, where the other is missing,
// or where the planner refuses the tube for the figure that box holds.
class TubeInput final : public QObject {
    Q_OBJECT
public:
    explicit TubeInput(QWidget* parent);

    // Places the captions, boxes and notes from `row` on, in columns 0 and 1.
    void place(QGridLayout& grid, int& row);
    // Shows the boxes for a rotor that may hold tilted tubes, hides them for any other.
    void setRotor(const planner::Rotor& rotor);
    bool shown() const { return shown_; }

    NumberBox* diameterBox() const { return diameter_; }
    NumberBox* angleBox() const { return angle_; }

    struct Reading {
        std::optional<planner::TiltedTube> tube; // both boxes given and sound, the boxes shown
        bool problem = false;                    // a box is marked
    };
    Reading readAndMark();
    // Marks the planner's refusal of `tube` at the box whose figure it is about; false where it is
    // about the rotor, for the page to say elsewhere.
    bool markRefusal(const planner::Rotor& rotor, const planner::TiltedTube& tube,
                     const planner::Refusal& refusal);
    // Marks a refusal at the box of the figure it is about, as the planner names it; false where it
    // names neither of the tube's figures.
    bool markRefusal(const planner::Refusal& refusal);

signals:
    void changed();

private:
    NumberBox* diameter_;
    NumberBox* angle_;
    std::vector<QWidget*> rows_;
    bool shown_ = true;
};

// A sample's spread of sizes as typed: diameters in nm apart by commas or blanks ("50, 100, 200").
// At most kMostSizes, each above 0; `problem` says what is wrong, for the box's note.
inline constexpr int kMostSizes = 12;
struct SizesReading {
    std::vector<double> diametersNm;
    std::string problem;
};
SizesReading ReadSizes(std::string_view text);

} // namespace rotaglen::plannerwindow
