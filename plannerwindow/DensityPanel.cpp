/*
 * Works out the highest speed the rotor may run at with a dense sample, and the RCF that goes with
 * it. The panel needs a rotor from setRotor and two densities; a change to any of the three runs
 * recompute, which either stores a derating and shows it or leaves the results blank. fillSheet
 * prints from that stored derating, so the run sheet agrees with what the panel last worked out.
 */
#include "plannerwindow/DensityPanel.h"

#include <QGridLayout>
#include <QLabel>

#include "planner/PlannerText.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"

namespace rotaglen::plannerwindow {

using namespace planner;

DensityPanel::DensityPanel(QWidget* parent)
    : QWidget(parent), density_(new NumberBox(QStringLiteral("Sample density (g/ml)"), this)),
      rated_(new NumberBox(QStringLiteral("Rated density (g/ml)"), this)), note_(new QLabel(this))
{
    setObjectName(QStringLiteral("densityPanel"));
    density_->setObjectName(QStringLiteral("densityBox"));
    rated_->setObjectName(QStringLiteral("ratedDensityBox"));
    // Filled in before the signals are connected, so the user need type only the sample's density
    // for the usual case.
    rated_->setText(ToQString(DensityText(kDefaultRatedDensity)));
    note_->setWordWrap(true);
    note_->setVisible(false);

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(Caption(QStringLiteral("Sample de&nsity (g/ml):"), *density_), row, 0);
    grid->addWidget(density_, row++, 1);
    grid->addWidget(density_->note(), row++, 1);
    grid->addWidget(Caption(QStringLiteral("Ra&ted density (g/ml):"), *rated_), row, 0);
    grid->addWidget(rated_, row++, 1);
    grid->addWidget(rated_->note(), row++, 1);
    auto* explanation = new QLabel(
        QStringLiteral("The rated density is the one the rotor's manual gives for its top speed."), this);
    explanation->setWordWrap(true);
    grid->addWidget(explanation, row++, 0, 1, 2);
    auto* speedCaption = new QLabel(QStringLiteral("Allowed speed (rpm):"), this);
    // speed_ and rcf_ are made here, with their captions, and are null before this point.
    speed_ = ValueLabel(this, *speedCaption);
    speed_->setObjectName(QStringLiteral("deratedSpeed"));
    auto* rcfCaption = new QLabel(QStringLiteral("RCF at R max (x g):"), this);
    rcf_ = ValueLabel(this, *rcfCaption);
    rcf_->setObjectName(QStringLiteral("deratedRcf"));
    grid->addWidget(speedCaption, row, 0);
    grid->addWidget(speed_, row++, 1);
    grid->addWidget(rcfCaption, row, 0);
    grid->addWidget(rcf_, row++, 1);
    grid->addWidget(note_, row++, 0, 1, 2);
    // `row` is now one past the last widget (the note is in row 7, this is 8), so the empty row
    // takes the spare height and the boxes stay together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    setTabOrder(density_, rated_);
    // recompute never sets the text of either box, so these handlers cannot set each other off and
    // need no guard.
    connect(density_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(rated_, &QLineEdit::textChanged, this, [this] { recompute(); });
}

// The typed densities stay when the rotor changes and are applied to the new one at once.
void DensityPanel::setRotor(const Rotor& rotor)
{
    rotor_ = rotor;
    recompute();
}

void DensityPanel::recompute()
{
    if (!rotor_)
        return;
    // Both boxes are read before any return, so that a problem in one does not hide a problem in
    // the other.
    const FieldReading density = density_->readAndMark();
    const FieldReading rated = rated_->readAndMark();
    // Cleared before the checks, so that an allowed speed for earlier figures never stands beside
    // new ones.
    derating_.reset();
    speed_->clear();
    rcf_->clear();
    note_->clear();
    note_->setVisible(false);
    // An empty rated density is marked because the box starts out filled and the user must have
    // emptied it. An empty sample density is just the starting state and gets no such message.
    if (rated.empty())
        rated_->mark(QStringLiteral("Type the density the rotor is rated for; most manuals give 1.2."));
    if (!density.value || !rated.value)
        return;
    const Result<Derating> derating = Derate(*rotor_, *density.value, *rated.value);
    if (!derating) {
        // A refusal concerns the figures together with the rotor, so its reason goes in the note
        // under the results and not at one box.
        note_->setText(ToQString(derating.error().reason));
        note_->setVisible(true);
        return;
    }
    derating_ = *derating;
    speed_->setText(ToQString(WholeText(derating->speedRpm)));
    rcf_->setText(ToQString(WholeText(derating->rcfG)));
}

void DensityPanel::fillSheet(RunSheet& sheet) const
{
    sheet.blanks = {QStringLiteral("Date"),         QStringLiteral("Operator"),
                    QStringLiteral("Run time"),     QStringLiteral("Temperature (\u00b0C)"),
                    QStringLiteral("Acceleration"), QStringLiteral("Brake")};
    sheet.sampleList = true;
    // derating_ is empty until both densities are usable and Derate has accepted them, so this
    // also covers a refused derating.
    if (!rotor_ || !derating_) {
        sheet.run = QStringLiteral("No run planned yet: type the sample's density on the Dense samples tab.");
        return;
    }
    // The densities come from the derating and not from the boxes, which ties the printed speed to
    // the figures it was computed for.
    const Derating& d = *derating_;
    sheet.run = QStringLiteral("The run: at most ") + ToQString(WholeText(d.speedRpm)) +
                QStringLiteral(" rpm for a sample of ") + ToQString(DensityText(d.density)) +
                QStringLiteral(" g/ml");
    RunSheet::Section run{QStringLiteral("Dense sample"), {}};
    run.rows.emplace_back(QStringLiteral("Sample density (g/ml)"), ToQString(DensityText(d.density)));
    run.rows.emplace_back(QStringLiteral("Rated density (g/ml)"), ToQString(DensityText(d.ratedDensity)));
    run.rows.emplace_back(QStringLiteral("Allowed speed (rpm)"), ToQString(WholeText(d.speedRpm)));
    run.rows.emplace_back(QStringLiteral("RCF at R max (x g)"), ToQString(WholeText(d.rcfG)));
    sheet.right.push_back(run);
}
} // namespace rotaglen::plannerwindow
