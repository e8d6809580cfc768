#pragma once

#include <QWidget>

#include <optional>

#include "planner/Answer.h"
#include "planner/Conversions.h"
#include "planner/LoadPicture.h"
#include "planner/Radius.h"
#include "planner/Rotor.h"
#include "plannerwindow/PlannerTab.h"
#include "plannerwindow/RunSheet.h"

class QComboBox;
class QGridLayout;
class QLabel;

namespace rotaglen::plannerwindow {

class LoadPictureView;
class NumberBox;
class RcfChart;

// Speed and RCF at a radius of the rotor: whichever box the user types into, the other follows at
// once. The rotor's limits stand beneath, and a value beyond one is marked at its box with the
// reason and the limit.
class ConvertPanel final : public QWidget, public PlannerTab {
    Q_OBJECT
public:
    explicit ConvertPanel(QWidget* parent);

    void setRotor(const planner::Rotor& rotor) override;

    NumberBox* speedBox() const { return speedBox_; }
    NumberBox* rcfBox() const { return rcfBox_; }
    QComboBox* radiusBox() const { return radiusBox_; }
    NumberBox* radiusMmBox() const { return radiusMmBox_; }
    NumberBox* adapterBox() const { return adapterBox_; }
    QLabel* radiusNote() const { return radiusNote_; }
    QLabel* radiusUsed() const { return radiusUsed_; }
    QLabel* rcfAtRMax() const { return rcfAtRMax_; }
    QLabel* limits() const { return limits_; }
    RcfChart* chart() const { return chart_; }
    // What the adapter takes off the radius, beside the result, with the rotor it was typed for
    // when it stayed across a change of rotor.
    QLabel* adapterNote() const { return adapterNote_; }

    // The balanced load beside the run: the tubes to load, the rotor's places where its tubes text
    // gives none (the box is hidden where it does), and the rotor from above with the places to load.
    NumberBox* tubesBox() const { return tubesBox_; }
    NumberBox* placesBox() const { return placesBox_; }
    QLabel* placesNote() const { return placesNote_; }
    QLabel* loadWords() const { return loadWords_; }
    QLabel* loadLegend() const { return loadLegend_; }
    LoadPictureView* loadView() const { return loadView_; }
    // The load shown, if tubes are typed and the places known.
    const std::optional<planner::LoadPicture>& load() const { return load_; }

    // The panel's part of the run sheet: the conversion as the run, and the load where there is one.
    void fillSheet(RunSheet& sheet) const override;

    // The conversion shown, if there is one.
    const std::optional<planner::Conversion>& conversion() const { return conversion_; }
    // The radius as the boxes give it, or the reason there is none.
    std::optional<planner::RadiusChoice> radiusChoice(QString* problem = nullptr) const;

signals:
    void conversionChanged();

private:
    enum class Source { Speed, Rcf };
    void placeBoxes();
    void connectBoxes();
    void recompute();
    void showNoConversion(const QString& reason);
    void placeLoad(QGridLayout& grid, int row);
    void recomputeLoad();

    // A copy: the set the rotor came from is replaced when the store is read anew.
    std::optional<planner::Rotor> rotor_;
    Source source_ = Source::Speed;
    bool writing_ = false; // while the panel writes a box itself
    std::optional<planner::Conversion> conversion_;
    std::optional<planner::Answer> answer_; // the planner's answer the labels and the sheet show
    NumberBox* speedBox_;
    NumberBox* rcfBox_;
    QComboBox* radiusBox_;
    NumberBox* radiusMmBox_;
    NumberBox* adapterBox_;
    QLabel* radiusNote_;
    QLabel* radiusUsed_ = nullptr;
    QLabel* rcfAtRMax_ = nullptr;
    QLabel* limits_;
    QLabel* adapterNote_;
    std::string adapterFrom_; // the rotor the adapter height was typed for, where it is not this one
    RcfChart* chart_;
    NumberBox* tubesBox_;
    NumberBox* placesBox_;
    QLabel* placesCaption_ = nullptr;
    QLabel* placesNote_;
    QLabel* loadWords_;
    QLabel* loadLegend_;
    LoadPictureView* loadView_;
    std::optional<planner::LoadPicture> load_;
};

} // namespace rotaglen::plannerwindow
