#include "plannerwindow/PelletingPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "planner/PlannerText.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/PlannerLines.h"
#include "plannerwindow/SpeedInput.h"

namespace rotaglen::plannerwindow {

using namespace planner;

namespace {

std::string ShortestSvedberg(const Pelleting& pelleting) { return DensityText(pelleting.svedberg); }

} // namespace

PelletingPanel::PelletingPanel(QWidget* parent)
    : QWidget(parent), svedberg_(new NumberBox(QStringLiteral("Particle size (S)"), this)),
      speed_(new SpeedInput(QStringLiteral("Sp&eed:"), QStringLiteral("Speed"), this)),
      note_(new QLabel(this))
{
    setObjectName(QStringLiteral("pelletingPanel"));
    svedberg_->setObjectName(QStringLiteral("svedbergBox"));
    svedberg_->setPlaceholderText(QStringLiteral("Svedberg units, e.g. 70"));
    note_->setWordWrap(true);
    note_->setVisible(false);

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(Caption(QStringLiteral("Particle si&ze (S):"), *svedberg_), row, 0);
    grid->addWidget(svedberg_, row++, 1, 1, 2);
    grid->addWidget(svedberg_->note(), row++, 1, 1, 2);
    speed_->place(*grid, row);
    auto* hoursCaption = new QLabel(QStringLiteral("Pelleting time:"), this);
    hours_ = ValueLabel(this, *hoursCaption);
    hours_->setObjectName(QStringLiteral("pelletingHours"));
    auto* kCaption = new QLabel(QStringLiteral("k factor:"), this);
    k_ = ValueLabel(this, *kCaption);
    k_->setObjectName(QStringLiteral("pelletingK"));
    // A k's line names where it came from and what was set aside: it wraps rather than widen the page.
    k_->setWordWrap(true);
    grid->addWidget(hoursCaption, row, 0);
    grid->addWidget(hours_, row++, 1, 1, 2);
    grid->addWidget(kCaption, row, 0);
    grid->addWidget(k_, row++, 1, 1, 2);
    grid->addWidget(note_, row++, 0, 1, 3);
    kLimits_ = new QLabel(ToQString(KFactorCaveat({})), this);
    kLimits_->setObjectName(QStringLiteral("pelletingKLimits"));
    kLimits_->setWordWrap(true);
    grid->addWidget(kLimits_, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    setTabOrder(svedberg_, speed_->box());
    setTabOrder(speed_->box(), speed_->kindBox());
    connect(svedberg_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(speed_, &SpeedInput::changed, this, [this] { recompute(); });
}

void PelletingPanel::setRotor(const Rotor& rotor)
{
    rotor_ = rotor;
    speed_->box()->setPlaceholderText(ToQString(TopSpeedHint(rotor)));
    recompute();
}

void PelletingPanel::clearResults(const QString& note)
{
    pelleting_.reset();
    hours_->clear();
    k_->clear();
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

void PelletingPanel::recompute()
{
    if (!rotor_)
        return;
    kLimits_->setText(ToQString(KFactorCaveat({&*rotor_})));
    const FieldReading svedberg = svedberg_->readAndMark();
    const SpeedInput::Reading speed = speed_->readAndMark();
    if (!svedberg.value || speed.problem) {
        clearResults();
        return;
    }
    const Result<Pelleting> pelleting = PelletingTime(*rotor_, *svedberg.value, speed.speed);
    if (!pelleting) {
        const Refusal& refusal = pelleting.error();
        if (refusal.kind == RefusalKind::RpmTooHigh || refusal.kind == RefusalKind::RcfTooHigh) {
            speed_->box()->mark(ToQString(refusal.reason));
            clearResults();
        } else {
            clearResults(ToQString(refusal.reason));
        }
        return;
    }
    clearResults();
    pelleting_ = *pelleting;
    hours_->setText(ToQString(PelletingTimeText(*pelleting)));
    k_->setText(ToQString(KFactorLine(*rotor_, pelleting->k)));
}

void PelletingPanel::fillSheet(RunSheet& sheet) const
{
    sheet.blanks = {QStringLiteral("Date"), QStringLiteral("Operator"),
                    QStringLiteral("Temperature (\u00b0C)"), QStringLiteral("Acceleration"),
                    QStringLiteral("Brake")};
    sheet.sampleList = true;
    if (!rotor_ || !pelleting_) {
        sheet.run = QStringLiteral("No run planned yet: type the particle's size on the Pelleting tab.");
        return;
    }
    const Pelleting& p = *pelleting_;
    sheet.run = QStringLiteral("The run: ") + ToQString(WholeText(p.speedRpm)) + QStringLiteral(" rpm for ") +
                ToQString(PelletingTimeText(p)) + QStringLiteral(", to pellet ") +
                ToQString(ShortestSvedberg(p)) + QStringLiteral(" S");
    RunSheet::Section run{QStringLiteral("Pelleting"), {}};
    run.rows.emplace_back(QStringLiteral("Particle size (S)"), ToQString(ShortestSvedberg(p)));
    run.rows.emplace_back(QStringLiteral("Speed (rpm)"), ToQString(WholeText(p.speedRpm)));
    run.rows.emplace_back(QStringLiteral("RCF"), ToQString(RcfAtText(p.rcfG, p.radius, std::nullopt)));
    run.rows.emplace_back(QStringLiteral("Run time"), ToQString(PelletingTimeText(p)));
    run.rows.emplace_back(QStringLiteral("k factor"), ToQString(KFactorLine(*rotor_, p.k)));
    sheet.right.push_back(run);
}
} // namespace rotaglen::plannerwindow
