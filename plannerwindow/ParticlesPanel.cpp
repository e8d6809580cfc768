#include "plannerwindow/ParticlesPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/RunAnswers.h"
#include "planner/TubePath.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/ParticleChart.h"
#include "plannerwindow/ParticleInput.h"
#include "plannerwindow/PlannerLines.h"
#include "plannerwindow/SpeedInput.h"

namespace rotaglen::plannerwindow {

using namespace planner;

namespace {

QString Text(const std::string& text) { return ToQString(text); }

std::string MediumText(const Medium& medium)
{
    return medium.waterCelsius ? "water at " + ExactText(*medium.waterCelsius) + " \u00b0C" : "given";
}

// Where the run's figures came from, one sentence each.
QString SourcesText(const Rotor& rotor, const ParticleRun& run, const Medium& medium,
                    const std::optional<Speed>& speed)
{
    QStringList said;
    if (medium.waterCelsius)
        said << QStringLiteral("Water's density and viscosity at ") + Text(ExactText(*medium.waterCelsius)) +
                    QStringLiteral(
                        " \u00b0C from the CRC Handbook's table of water, between its whole degrees.");
    else
        said << QStringLiteral("The medium's density and viscosity as given.");
    if (!speed)
        said << QStringLiteral("Speed: the rotor's top speed, ") + Text(WholeText(run.speedRpm)) +
                    QStringLiteral(" rpm.");
    else if (speed->kind == Speed::Kind::Rcf)
        said << QStringLiteral("Speed: ") + Text(WholeText(run.speedRpm)) + QStringLiteral(" rpm for ") +
                    Text(WholeText(speed->value)) + QStringLiteral(" x g at R ") +
                    Text(RadiusKindText(speed->radius)) + QStringLiteral(".");
    const bool own = rotor.maker == kMyRotorsMaker;
    said << QStringLiteral("R min and R max: ") +
                (own ? QStringLiteral("as My rotors give them.") : QStringLiteral("the catalogue's."));
    for (const auto& [caption, value] : FiguresUsed(rotor))
        said << Text(caption) + QStringLiteral(": ") + Text(value) + QStringLiteral(".");
    return said.join(QLatin1Char(' '));
}

} // namespace

ParticlesPanel::ParticlesPanel(QWidget* parent)
    : QWidget(parent), particle_(new ParticleInput(this)),
      speed_(new SpeedInput(QStringLiteral("Sp&eed:"), QStringLiteral("Speed"), this)),
      minutes_(new NumberBox(QStringLiteral("Run length (min)"), this)), tube_(new TubeInput(this)),
      upperBound_(new QLabel(this)), sources_(new QLabel(this)), note_(new QLabel(this)),
      chart_(new ParticleChart(this))
{
    setObjectName(QStringLiteral("particlesPanel"));
    minutes_->setObjectName(QStringLiteral("particleMinutesBox"));
    minutes_->setPlaceholderText(QStringLiteral("for the fraction pelleted"));
    note_->setObjectName(QStringLiteral("particleNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setVisible(false);
    sources_->setObjectName(QStringLiteral("particleSources"));
    sources_->setTextFormat(Qt::PlainText);
    sources_->setWordWrap(true);

    auto* inputs = new QGridLayout;
    int row = 0;
    particle_->place(*inputs, row);
    speed_->place(*inputs, row);
    inputs->addWidget(Caption(QStringLiteral("Run len&gth (min):"), *minutes_), row, 0);
    inputs->addWidget(minutes_, row++, 1);
    inputs->addWidget(minutes_->note(), row++, 1, 1, 2);
    tube_->place(*inputs, row);
    inputs->setColumnStretch(1, 1);

    // The figures in pairs, two to a line beneath the boxes: the page stays as narrow as the boxes.
    auto* results = new QGridLayout;
    int shownCount = 0;
    const auto value = [&](const QString& caption, const char* name) {
        auto* captionLabel = new QLabel(caption, this);
        QLabel* shown = ValueLabel(this, *captionLabel);
        shown->setObjectName(QString::fromLatin1(name));
        const int line = shownCount / 2, column = 3 * (shownCount % 2);
        results->addWidget(captionLabel, line, column);
        results->addWidget(shown, line, column + 1);
        ++shownCount;
        return std::pair{captionLabel, shown};
    };
    svedberg_ = value(QStringLiteral("Svedberg (S):"), "particleSvedberg").second;
    std::tie(pelletingCaption_, pelletingMinutes_) =
        value(QStringLiteral("Pellets in (min):"), "particlePelletingMinutes");
    fraction_ = value(QStringLiteral("Fraction pelleted:"), "particleFraction").second;
    std::tie(cutOffCaption_, cutOff_) = value(QStringLiteral("Cut-off (nm):"), "particleCutOff");
    rpm_ = value(QStringLiteral("RPM:"), "particleRpm").second;
    std::tie(rcfCaption_, rcf_) = value(QStringLiteral("RCF at R max:"), "particleRcf");
    rMin_ = value(QStringLiteral("R min (mm):"), "particleRMin").second;
    rMax_ = value(QStringLiteral("R max (mm):"), "particleRMax").second;
    medium_ = value(QStringLiteral("Medium:"), "particleMedium").second;
    mediumDensity_ = value(QStringLiteral("Medium (g/ml):"), "particleMediumDensity").second;
    viscosity_ = value(QStringLiteral("Viscosity (mPa s):"), "particleViscosity").second;
    // Beside the k path's figures, those across the tube, shown where a tube is given.
    const auto across = [&](const QString& caption, const char* name) {
        auto [captionLabel, shown] = value(caption, name);
        acrossShown_.push_back(captionLabel);
        acrossShown_.push_back(shown);
        return shown;
    };
    tubePath_ = across(QStringLiteral("Across tube (mm):"), "particleTubePath");
    tubeMinutes_ = across(QStringLiteral("Across, pellets in (min):"), "particleTubePelletingMinutes");
    tubeCutOff_ = across(QStringLiteral("Across, cut-off (nm):"), "particleTubeCutOff");
    upperBound_->setObjectName(QStringLiteral("particleUpperBound"));
    upperBound_->setTextFormat(Qt::PlainText);
    upperBound_->setWordWrap(true);
    upperBound_->setVisible(false);
    pelletingMinutes_->setWordWrap(true);
    // A nothing-pelleted-whole cut-off is words, not a figure: they wrap rather than widen the page.
    cutOff_->setWordWrap(true);
    results->setColumnMinimumWidth(2, 16);
    results->setColumnStretch(1, 1);
    results->setColumnStretch(4, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(inputs);
    page->addSpacing(6);
    page->addLayout(results);
    page->addWidget(note_);
    page->addWidget(upperBound_);
    page->addWidget(chart_, 1);
    page->addWidget(sources_);
    auto* assumptions = new QLabel(ToQString(std::string(kParticleAssumptions)), this);
    assumptions->setWordWrap(true);
    page->addWidget(assumptions);

    setTabOrder(particle_->last(), speed_->box());
    setTabOrder(speed_->box(), speed_->kindBox());
    setTabOrder(speed_->kindBox(), minutes_);
    setTabOrder(minutes_, tube_->diameterBox());
    connect(particle_, &ParticleInput::changed, this, [this] { recompute(); });
    connect(speed_, &SpeedInput::changed, this, [this] { recompute(); });
    connect(minutes_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(tube_, &TubeInput::changed, this, [this] { recompute(); });
    clearResults();
}

void ParticlesPanel::setRotor(const Rotor& rotor)
{
    rotor_ = rotor;
    speed_->box()->setPlaceholderText(ToQString(TopSpeedHint(rotor)));
    tube_->setRotor(rotor);
    const std::string bound = UpperBoundNote({&rotor});
    upperBound_->setText(Text(bound));
    upperBound_->setVisible(!bound.empty());
    // A fixed-angle rotor's time and cut-off say at their captions what they are.
    for (auto [caption, value, words] : {std::tuple{pelletingCaption_, pelletingMinutes_, "Pellets in (min)"},
                                         std::tuple{cutOffCaption_, cutOff_, "Cut-off (nm)"}}) {
        caption->setText(Text(UpperBoundShown(words, rotor)) + QLatin1Char(':'));
        value->setAccessibleDescription(SpokenCaption(caption->text()));
    }
    recompute();
}

void ParticlesPanel::clearResults(const QString& note)
{
    run_.reset();
    shownParticle_.reset();
    shownMedium_.reset();
    across_.reset();
    for (QLabel* label : {svedberg_, pelletingMinutes_, fraction_, cutOff_, rpm_, rcf_, rMin_, rMax_, medium_,
                          mediumDensity_, viscosity_, tubePath_, tubeMinutes_, tubeCutOff_, sources_})
        label->clear();
    for (QWidget* widget : acrossShown_)
        widget->setVisible(false);
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    chart_->clearCurve(note.isEmpty()
                           ? QStringLiteral("The fraction pelleted against time is drawn here once the "
                                            "particle's diameter, density and medium are given.")
                           : note);
}

void ParticlesPanel::recompute()
{
    if (!rotor_)
        return;
    const ParticleInput::Reading reading = particle_->readAndMark();
    const SpeedInput::Reading speed = speed_->readAndMark();
    const FieldReading minutes = minutes_->readAndMark(Bound::ZeroOrMore);
    const TubeInput::Reading tube = tube_->readAndMark();
    const std::optional<Particle> particle = reading.particle();
    if (!particle || reading.problem || speed.problem || !minutes.problem.empty() || tube.problem) {
        clearResults();
        return;
    }
    const Result<ParticleRun> run =
        ParticleInRotor(*rotor_, *particle, *reading.medium, speed.speed, minutes.value);
    if (!run) {
        const Refusal& refusal = run.error();
        if (refusal.kind == RefusalKind::RpmTooHigh || refusal.kind == RefusalKind::RcfTooHigh) {
            speed_->box()->mark(ToQString(refusal.reason));
            clearResults();
        } else {
            clearResults(ToQString(refusal.reason));
        }
        return;
    }
    // A diameter far beyond any particle's gives an S or a time past a double's range: refused as
    // rotaglen-cli refuses it, never shown as "inf".
    const auto finite = [](std::optional<double> figure) { return !figure || std::isfinite(*figure); };
    if (!(run->svedberg > 0) || !finite(run->svedberg) || !(run->pelletingMinutes > 0) ||
        !finite(run->pelletingMinutes) || !finite(run->fractionPelleted) || !finite(run->cutOffDiameterNm)) {
        clearResults(ToQString(std::string(kTooLargeToCompute)));
        return;
    }
    clearResults();
    if (tube.tube) {
        // The same figures by the tube's path across, from the planner functions rotaglen-cli
        // particle uses; a tube the planner refuses is marked at the box whose figure it is.
        const Result<TubeFigures> across = TubeFiguresOf(*rotor_, *tube.tube, run->svedberg, run->speedRpm);
        std::optional<Refusal> refused;
        if (!across) {
            refused = across.error();
        } else {
            TubeFigures figures = *across;
            if (run->minutes && *run->minutes > 0) {
                const Result<double> cutOff =
                    TubeCutOffDiameterNm(*rotor_, *tube.tube, run->speedRpm, particle->densityGPerMl,
                                         *reading.medium, *run->minutes);
                if (cutOff)
                    figures.cutOffDiameterNm = *cutOff;
                else
                    refused = cutOff.error();
            }
            if (!refused)
                across_ = figures;
        }
        if (refused) {
            if (!tube_->markRefusal(*refused))
                clearResults(ToQString(refused->reason));
            return;
        }
    }
    const ParticleRun& r = *run;
    run_ = r;
    shownParticle_ = particle;
    shownMedium_ = reading.medium;
    svedberg_->setText(Text(DecimalsText(r.svedberg, 1)));
    pelletingMinutes_->setText(Text(MinutesText(r.pelletingMinutes)));
    if (r.fractionPelleted)
        fraction_->setText(Text(DecimalsText(*r.fractionPelleted, 3)));
    if (r.cutOffDiameterNm)
        cutOff_->setText(Text(DecimalsText(*r.cutOffDiameterNm, 1)));
    else if (r.minutes)
        cutOff_->setText(QStringLiteral("none: nothing pellets whole in 0 min"));
    rpm_->setText(Text(WholeText(r.speedRpm)));
    rcfCaption_->setText(QStringLiteral("RCF at R ") + Text(RadiusKindText(r.radius)) + QStringLiteral(":"));
    rcf_->setAccessibleDescription(SpokenCaption(rcfCaption_->text()));
    if (r.rcfG)
        rcf_->setText(Text(WholeText(*r.rcfG)));
    rMin_->setText(Text(MmText(r.rMinMm)));
    rMax_->setText(Text(MmText(r.rMaxMm)));
    medium_->setText(Text(MediumText(*reading.medium)));
    mediumDensity_->setText(Text(DecimalsText(reading.medium->densityGPerMl, 5)));
    viscosity_->setText(Text(DecimalsText(reading.medium->viscosityMPaS, 3)));
    sources_->setText(SourcesText(*rotor_, r, *reading.medium, speed.speed));
    if (across_) {
        tubePath_->setText(Text(DecimalsText(across_->path.acrossMm, 1)));
        tubeMinutes_->setText(Text(MinutesText(across_->pelletingMinutes)));
        if (across_->cutOffDiameterNm)
            tubeCutOff_->setText(Text(DecimalsText(*across_->cutOffDiameterNm, 1)));
        for (QWidget* widget : acrossShown_)
            widget->setVisible(true);
    }
    chart_->setCurve(CurveOf(r));
}

void ParticlesPanel::fillSheet(RunSheet& sheet) const
{
    sheet.blanks = {QStringLiteral("Date"), QStringLiteral("Operator"),
                    QStringLiteral("Temperature (\u00b0C)"), QStringLiteral("Acceleration"),
                    QStringLiteral("Brake")};
    if (rotor_)
        sheet.sampleLines = SampleLines(*rotor_);
    if (!rotor_ || !run_ || !shownParticle_ || !shownMedium_) {
        sheet.run = QStringLiteral(
            "No run planned yet: type the particle's diameter, density and medium on the Particles tab.");
        return;
    }
    const ParticleRun& r = *run_;
    const Particle& p = *shownParticle_;
    const Medium& m = *shownMedium_;
    const QString minutes = Text(DecimalsText(r.minutes.value_or(r.pelletingMinutes), 1));
    sheet.run = QStringLiteral("The run: ") + Text(WholeText(r.speedRpm)) + QStringLiteral(" rpm for ") +
                minutes + QStringLiteral(" min, ");
    if (r.minutes)
        sheet.run += QStringLiteral("pelleting ") + Text(DecimalsText(*r.fractionPelleted, 3)) +
                     QStringLiteral(" of ") + Text(ExactText(p.diameterNm)) + QStringLiteral(" nm particles");
    else
        sheet.run +=
            QStringLiteral("to pellet ") + Text(ExactText(p.diameterNm)) + QStringLiteral(" nm particles");

    RunSheet::Section particle{QStringLiteral("Particle"), {}};
    particle.rows.emplace_back(QStringLiteral("Diameter (nm)"), Text(ExactText(p.diameterNm)));
    particle.rows.emplace_back(QStringLiteral("Particle (g/ml)"), Text(DensityText(p.densityGPerMl)));
    particle.rows.emplace_back(QStringLiteral("Medium"), Text(MediumText(m)));
    particle.rows.emplace_back(QStringLiteral("Medium (g/ml)"), Text(DecimalsText(m.densityGPerMl, 5)));
    particle.rows.emplace_back(QStringLiteral("Viscosity (mPa s)"), Text(DecimalsText(m.viscosityMPaS, 3)));
    particle.rows.emplace_back(QStringLiteral("Svedberg (S)"), Text(DecimalsText(r.svedberg, 1)));
    sheet.right.push_back(particle);

    RunSheet::Section run{QStringLiteral("Run"), {}};
    run.rows.emplace_back(QStringLiteral("Speed (rpm)"), Text(WholeText(r.speedRpm)));
    run.rows.emplace_back(QStringLiteral("RCF"), Text(RcfAtText(r.rcfG, r.radius, std::nullopt)));
    run.rows.emplace_back(QStringLiteral("R min to R max (mm)"),
                          Text(MmText(r.rMinMm)) + QStringLiteral(" to ") + Text(MmText(r.rMaxMm)));
    run.rows.emplace_back(QStringLiteral("Pellets in (min)"), Text(MinutesText(r.pelletingMinutes)));
    if (r.minutes) {
        run.rows.emplace_back(QStringLiteral("Run time (min)"), Text(MinutesText(*r.minutes)));
        run.rows.emplace_back(QStringLiteral("Fraction pelleted"),
                              Text(DecimalsText(*r.fractionPelleted, 3)));
        run.rows.emplace_back(QStringLiteral("Cut-off (nm)"), r.cutOffDiameterNm
                                                                  ? Text(DecimalsText(*r.cutOffDiameterNm, 1))
                                                                  : QStringLiteral("none"));
    }
    if (KTimeIsUpperBound(*rotor_))
        run.rows.emplace_back(QString::fromUtf8(kUpperBoundCaption), QString::fromUtf8(kUpperBoundValue));
    if (across_) {
        run.rows.emplace_back(QStringLiteral("Across tube (mm)"),
                              Text(DecimalsText(across_->path.acrossMm, 1)));
        run.rows.emplace_back(QStringLiteral("Across, pellets in (min)"),
                              Text(MinutesText(across_->pelletingMinutes)));
        if (across_->cutOffDiameterNm)
            run.rows.emplace_back(QStringLiteral("Across, cut-off (nm)"),
                                  Text(DecimalsText(*across_->cutOffDiameterNm, 1)));
    }
    sheet.right.push_back(run);
    sheet.footnote = ToQString(std::string(kParticleAssumptions));
    if (const std::string bound = UpperBoundNote({&*rotor_}); !bound.empty())
        sheet.footnote += QLatin1Char(' ') + Text(bound);
}

} // namespace rotaglen::plannerwindow
