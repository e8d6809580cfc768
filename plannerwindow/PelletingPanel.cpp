#include "plannerwindow/PelletingPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <cmath>
#include <tuple>

#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/RotorAnswer.h"
#include "planner/RunAnswers.h"
#include "planner/TubePath.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/ParticleInput.h"
#include "plannerwindow/SpeedInput.h"

namespace rotaglen::plannerwindow {

using namespace planner;

PelletingPanel::PelletingPanel(QWidget* parent)
    : QWidget(parent), svedberg_(new NumberBox(QStringLiteral("Particle size (S)"), this)),
      speed_(new SpeedInput(QStringLiteral("Sp&eed:"), QStringLiteral("Speed"), this)),
      note_(new QLabel(this)), particle_(new ParticleInput(this)),
      sizes_(new FieldBox(QStringLiteral("Sizes given (nm)"), this)), tube_(new TubeInput(this))
{
    setObjectName(QStringLiteral("pelletingPanel"));
    sizes_->setObjectName(QStringLiteral("pelletingSizesBox"));
    sizes_->setPlaceholderText(QStringLiteral("e.g. 50, 100, 200"));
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
    tube_->place(*grid, row);
    auto* particleHeading = new QLabel(
        QStringLiteral(
            "Or a particle by its size and density, in place of S; with its density and medium, beside "
            "S too, for the smallest size the run pellets whole and what it pellets of each size given:"),
        this);
    particleHeading->setWordWrap(true);
    grid->addWidget(particleHeading, row++, 0, 1, 3);
    particle_->place(*grid, row);
    grid->addWidget(Caption(QStringLiteral("Sizes &given (nm):"), *sizes_), row, 0);
    grid->addWidget(sizes_, row++, 1, 1, 2);
    grid->addWidget(sizes_->note(), row++, 1, 1, 2);
    auto* hoursCaption = new QLabel(QStringLiteral("Pelleting time:"), this);
    hoursCaption_ = hoursCaption;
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
    auto* acrossCaption = new QLabel(QStringLiteral("Across the tube:"), this);
    acrossTube_ = ValueLabel(this, *acrossCaption);
    acrossTube_->setObjectName(QStringLiteral("pelletingAcrossTube"));
    acrossTube_->setWordWrap(true);
    grid->addWidget(acrossCaption, row, 0);
    grid->addWidget(acrossTube_, row++, 1, 1, 2);
    acrossRow_ = {acrossCaption, acrossTube_};
    auto* svedbergCaption = new QLabel(QStringLiteral("The particle's S:"), this);
    particleSvedberg_ = ValueLabel(this, *svedbergCaption);
    particleSvedberg_->setObjectName(QStringLiteral("pelletingParticleSvedberg"));
    auto* cutOffCaption = new QLabel(QStringLiteral("Cut-off (nm):"), this);
    cutOffCaption_ = cutOffCaption;
    cutOff_ = ValueLabel(this, *cutOffCaption);
    cutOff_->setObjectName(QStringLiteral("pelletingCutOff"));
    cutOff_->setWordWrap(true);
    auto* sizesCaption = new QLabel(QStringLiteral("Of each size:"), this);
    sizesPelleted_ = ValueLabel(this, *sizesCaption);
    sizesPelleted_->setObjectName(QStringLiteral("pelletingSizes"));
    grid->addWidget(svedbergCaption, row, 0);
    grid->addWidget(particleSvedberg_, row++, 1, 1, 2);
    grid->addWidget(cutOffCaption, row, 0);
    grid->addWidget(cutOff_, row++, 1, 1, 2);
    grid->addWidget(sizesCaption, row, 0, Qt::AlignTop);
    grid->addWidget(sizesPelleted_, row++, 1, 1, 2);
    grid->addWidget(note_, row++, 0, 1, 3);
    upperBound_ = new QLabel(this);
    upperBound_->setObjectName(QStringLiteral("pelletingUpperBound"));
    upperBound_->setWordWrap(true);
    upperBound_->setVisible(false);
    grid->addWidget(upperBound_, row++, 0, 1, 3);
    kLimits_ = new QLabel(ToQString(KFactorCaveat({})), this);
    kLimits_->setObjectName(QStringLiteral("pelletingKLimits"));
    kLimits_->setWordWrap(true);
    grid->addWidget(kLimits_, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    setTabOrder(svedberg_, speed_->box());
    setTabOrder(speed_->box(), speed_->kindBox());
    setTabOrder(speed_->kindBox(), tube_->diameterBox());
    setTabOrder(tube_->angleBox(), particle_->first());
    setTabOrder(particle_->last(), sizes_);
    connect(svedberg_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(particle_, &ParticleInput::changed, this, [this] { recompute(); });
    connect(sizes_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(speed_, &SpeedInput::changed, this, [this] { recompute(); });
    connect(tube_, &TubeInput::changed, this, [this] { recompute(); });
}

void PelletingPanel::setRotor(const Rotor& rotor)
{
    rotor_ = rotor;
    speed_->box()->setPlaceholderText(ToQString(TopSpeedHint(rotor)));
    tube_->setRotor(rotor);
    const std::string bound = UpperBoundNote({&rotor});
    upperBound_->setText(ToQString(bound));
    upperBound_->setVisible(!bound.empty());
    // A fixed-angle rotor's time and cut-off say at their captions what they are.
    for (auto [caption, value, words] : {std::tuple{hoursCaption_, hours_, "Pelleting time"},
                                         std::tuple{cutOffCaption_, cutOff_, "Cut-off (nm)"}}) {
        caption->setText(ToQString(UpperBoundShown(words, rotor)) + QLatin1Char(':'));
        value->setAccessibleDescription(SpokenCaption(caption->text()));
    }
    recompute();
}

void PelletingPanel::clearResults(const QString& note)
{
    pelleting_.reset();
    answer_.reset();
    hours_->clear();
    k_->clear();
    particleSvedberg_->clear();
    cutOff_->clear();
    sizesPelleted_->clear();
    acrossTube_->clear();
    for (QWidget* widget : acrossRow_)
        widget->setVisible(false);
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
    const TubeInput::Reading tube = tube_->readAndMark();
    const ParticleInput::Reading particle = particle_->readAndMark();
    const SizesReading sizes = ReadSizes(sizes_->text().toStdString());
    if (sizes.problem.empty())
        sizes_->unmark();
    else
        sizes_->mark(ToQString(sizes.problem));
    // A particle typed stands in for S, or beside it lends its density for the cut-off; with
    // neither the page is what it always was.
    const bool particleGiven = particle_->particleTyped() || !sizes_->text().trimmed().isEmpty();
    if (svedberg.value && particle.diameterNm)
        particle_->diameterBox()->mark(QStringLiteral("Give the particle's S or its diameter, not both."));
    if (!sizes.diametersNm.empty() && !(particle.densityGPerMl && particle.medium) && sizes.problem.empty() &&
        !particle.problem)
        sizes_->mark(QStringLiteral("Give the particle's density and medium for the sizes."));
    const bool particleProblem = particleGiven && (particle.problem || !sizes_->problem().isEmpty() ||
                                                   (svedberg.value && particle.diameterNm));
    std::optional<double> s = svedberg.value;
    if (!s && particle.particle())
        s = *SvedbergOf(*particle.particle(), *particle.medium); // sound: ParticleInput checked it
    if (!s || speed.problem || tube.problem || particleProblem) {
        clearResults();
        return;
    }
    if (!svedberg.value && !(std::isfinite(*s) && *s > 0)) {
        // A diameter far beyond any particle's: refused as rotaglen-cli refuses it.
        clearResults(ToQString(std::string(kTooLargeToCompute)));
        return;
    }
    const Result<Pelleting> pelleting = PelletingTime(*rotor_, *s, speed.speed);
    // A particle typed in place of S is named; with its density and medium, the run's cut-off and
    // the sizes given are worked out beside the time.
    RunLines lines;
    if (!svedberg.value && particle.particle())
        lines.particleDiameterNm = particle.particle()->diameterNm;
    if (particle.densityGPerMl && particle.medium) {
        lines.particleDensityGPerMl = particle.densityGPerMl;
        lines.medium = particle.medium;
        lines.sizesNm = sizes.diametersNm;
    }
    const Result<Answer> answer = pelleting ? PelletAnswer(*rotor_, *pelleting, pelleting->radius, tube.tube, lines)
                                            : Result<Answer>(pelleting.error());
    if (!answer) {
        // Marked at the box of the figure the planner refused: the speed, or the tube's diameter or
        // angle; anything else is said beneath.
        const Refusal& refusal = answer.error();
        clearResults();
        if (refusal.input == RefusalInput::Speed)
            speed_->box()->mark(ToQString(refusal.reason));
        else if (!tube_->markRefusal(refusal))
            clearResults(ToQString(refusal.reason));
        return;
    }
    clearResults();
    pelleting_ = *pelleting;
    answer_ = *answer;
    hours_->setText(AnswerNoteText(*answer_, "pelleting_time"));
    k_->setText(AnswerNoteText(*answer_, "k_factor"));
    acrossTube_->setText(AnswerNoteText(*answer_, "across_tube"));
    for (QWidget* widget : acrossRow_)
        widget->setVisible(tube.tube.has_value());
    particleSvedberg_->setText(AnswerNoteText(*answer_, "particle_svedberg"));
    cutOff_->setText(AnswerNoteText(*answer_, "cut_off_shown"));
    QStringList shares;
    for (const AnswerNote& size : answer_->notesOf("size"))
        shares << ToQString(size.line());
    sizesPelleted_->setText(shares.join(QLatin1Char('\n')));
}

void PelletingPanel::fillSheet(RunSheet& sheet) const
{
    sheet.blanks = {QStringLiteral("Date"), QStringLiteral("Operator"),
                    QStringLiteral("Temperature (\u00b0C)"), QStringLiteral("Acceleration"),
                    QStringLiteral("Brake")};
    if (rotor_)
        sheet.sampleLines = SampleLines(*rotor_);
    if (!rotor_ || !pelleting_ || !answer_) {
        sheet.run = QStringLiteral("No run planned yet: type the particle's size on the Pelleting tab.");
        return;
    }
    const Answer& a = *answer_;
    sheet.run = AnswerNoteText(a, "run");
    if (const QString bound = AnswerNoteText(a, "upper_bound"); !bound.isEmpty())
        sheet.footnote += (sheet.footnote.isEmpty() ? QString() : QStringLiteral(" ")) + bound;
    RunSheet::Section run{QStringLiteral("Pelleting"), {}};
    run.rows.emplace_back(QStringLiteral("Particle size (S)"), AnswerText(a, "svedberg"));
    run.rows.emplace_back(QStringLiteral("Speed (rpm)"), AnswerText(a, "rpm"));
    run.rows.emplace_back(QStringLiteral("RCF"), AnswerNoteText(a, "rcf_at"));
    run.rows.emplace_back(QStringLiteral("Run time"), AnswerNoteText(a, "pelleting_time"));
    run.rows.emplace_back(QStringLiteral("k factor"), AnswerNoteText(a, "k_factor"));
    if (KTimeIsUpperBound(*rotor_))
        run.rows.emplace_back(QString::fromUtf8(kUpperBoundCaption), QString::fromUtf8(kUpperBoundValue));
    for (const char* key : {"tube", "across_tube"}) {
        for (const AnswerNote& note : a.notesOf(key))
            run.rows.emplace_back(ToQString(note.caption), ToQString(note.text));
    }
    sheet.right.push_back(run);
    RunSheet::Section particle{QStringLiteral("Particle"), {}};
    for (const char* key : {"diameter", "particle_density", "medium", "cut_off", "cut_off_across", "size"}) {
        for (const AnswerNote& note : a.notesOf(key))
            particle.rows.emplace_back(ToQString(note.caption), ToQString(note.text));
    }
    if (!particle.rows.empty())
        sheet.right.push_back(particle);
}
} // namespace rotaglen::plannerwindow
