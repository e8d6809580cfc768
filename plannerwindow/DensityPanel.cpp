/*
 * Works out how fast a rotor may turn with a dense sample, and keeps the result for both the
 * screen and the run sheet. A change in a box, in the choice of salt or of the rotor leads to
 * recompute(), which reads the boxes anew and asks DerateAnswer() for the figures. The outcome is
 * held in answer_, which is empty whenever the input is incomplete or refused. The labels and
 * fillSheet() both take their figures from it, so the sheet shows what the panel shows.
 */
#include "plannerwindow/DensityPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "planner/PlannerText.h"
#include "planner/RunAnswers.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"

namespace rotaglen::plannerwindow {

using namespace planner;

// Builds the boxes in the initialiser list and the value labels in the body, since ValueLabel()
// needs the caption each belongs to. The signals are connected last, so filling in the default
// rated density does not start a computation on a half-built panel.
DensityPanel::DensityPanel(QWidget* parent)
    : QWidget(parent), density_(new NumberBox(QStringLiteral("Sample density (g/ml)"), this)),
      rated_(new NumberBox(QStringLiteral("Rated density (g/ml)"), this)), salt_(new QComboBox(this)),
      beta_(new NumberBox(QStringLiteral("Beta (from the manual)"), this)),
      saturation_(new NumberBox(QStringLiteral("Saturation density (g/ml)"), this)),
      meniscus_(new NumberBox(QStringLiteral("Meniscus (mm from the axis)"), this)),
      covers_(new QLabel(this)), note_(new QLabel(this))
{
    setObjectName(QStringLiteral("densityPanel"));
    density_->setObjectName(QStringLiteral("densityBox"));
    rated_->setObjectName(QStringLiteral("ratedDensityBox"));
    rated_->setText(ToQString(DensityText(kDefaultRatedDensity)));
    salt_->setObjectName(QStringLiteral("saltBox"));
    // The positions matter: recompute() takes an index above 0 as a salt and fillSheet() reads the
    // salt's name from index 1. recompute() also passes Salt::CsCl whichever salt entry is chosen,
    // so a further salt needs changes in both.
    salt_->addItem(QStringLiteral("None: density only"));
    salt_->addItem(QStringLiteral("CsCl"), ToQString(std::string(SaltName(Salt::CsCl))));
    // No figure is offered: both are the user's, from the rotor's manual.
    beta_->setObjectName(QStringLiteral("betaBox"));
    beta_->setPlaceholderText(QStringLiteral("cgs: 1.19 x 10^9 is 1.19e9"));
    saturation_->setObjectName(QStringLiteral("saturationBox"));
    saturation_->setPlaceholderText(QStringLiteral("at the run's temperature"));
    meniscus_->setObjectName(QStringLiteral("meniscusBox"));
    meniscus_->setPlaceholderText(QStringLiteral("full tube (R min)"));
    covers_->setObjectName(QStringLiteral("deratingCovers"));
    covers_->setWordWrap(true);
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
    auto* saltCaption = new QLabel(QStringLiteral("S&alt that can precipitate:"), this);
    saltCaption->setBuddy(salt_);
    grid->addWidget(saltCaption, row, 0);
    grid->addWidget(salt_, row++, 1);
    auto* saltExplanation =
        new QLabel(QStringLiteral("Beta of CsCl at the sample's density and the density of saturated CsCl "
                                  "at the run's temperature: both from the rotor's manual."),
                   this);
    saltExplanation->setWordWrap(true);
    grid->addWidget(saltExplanation, row++, 0, 1, 2);
    saltRows_.append(saltExplanation);
    // The three boxes share one layout: caption and box in a row, the note in the row below. The
    // notes are not put in saltRows_, so recompute() does not show them along with their boxes;
    // they are left to mark() and unmark().
    for (const auto& [caption, box] :
         {std::pair{QStringLiteral("&Beta (from the manual):"), beta_},
          std::pair{QStringLiteral("Saturation densit&y (g/ml):"), saturation_},
          std::pair{QStringLiteral("Men&iscus (mm from the axis):"), meniscus_}}) {
        QLabel* label = Caption(caption, *box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row++, 1);
        grid->addWidget(box->note(), row++, 1);
        saltRows_.append({label, box});
    }
    auto* speedCaption = new QLabel(QStringLiteral("Allowed speed (rpm):"), this);
    speed_ = ValueLabel(this, *speedCaption);
    speed_->setObjectName(QStringLiteral("deratedSpeed"));
    auto* rcfCaption = new QLabel(QStringLiteral("RCF at R max (x g):"), this);
    rcf_ = ValueLabel(this, *rcfCaption);
    rcf_->setObjectName(QStringLiteral("deratedRcf"));
    grid->addWidget(speedCaption, row, 0);
    grid->addWidget(speed_, row++, 1);
    grid->addWidget(rcfCaption, row, 0);
    grid->addWidget(rcf_, row++, 1);
    auto* precipitationCaption = new QLabel(QStringLiteral("Salt precipitates above (rpm):"), this);
    precipitationSpeed_ = ValueLabel(this, *precipitationCaption);
    precipitationSpeed_->setObjectName(QStringLiteral("precipitationSpeed"));
    grid->addWidget(precipitationCaption, row, 0);
    grid->addWidget(precipitationSpeed_, row++, 1);
    // Without a salt there is no precipitation limit: an empty row would read as one not worked out.
    saltRows_.append({precipitationCaption, precipitationSpeed_});
    grid->addWidget(covers_, row++, 0, 1, 2);
    grid->addWidget(note_, row++, 0, 1, 2);
    // The empty row after the last one takes the spare height, which keeps the rows together at
    // the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    setTabOrder(density_, rated_);
    setTabOrder(rated_, salt_);
    setTabOrder(salt_, beta_);
    setTabOrder(beta_, saturation_);
    setTabOrder(saturation_, meniscus_);
    connect(density_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(rated_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(salt_, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
    connect(beta_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(saturation_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(meniscus_, &QLineEdit::textChanged, this, [this] { recompute(); });
}

// What is typed stays in the boxes when the rotor changes; the figures are worked out again for
// the new one.
void DensityPanel::setRotor(const Rotor& rotor)
{
    rotor_ = rotor;
    recompute();
}

// Rebuilds the whole result from the boxes each time, with no figure carried over from the last
// call. For example, with CsCl chosen, beta 1.19e9 and the saturation density empty, the
// saturation box is marked and the function returns there: the labels stay blank, answer_ stays
// empty and the sheet says that no run is planned.
void DensityPanel::recompute()
{
    // Until the first setRotor() there is nothing to lower a speed from, and neither marks nor
    // rows are touched.
    if (!rotor_)
        return;
    // Index 0 is the entry for no salt, and a combo box with no current entry gives -1; both count
    // as density only.
    const bool withSalt = salt_->currentIndex() > 0;
    for (QWidget* part : saltRows_)
        part->setVisible(withSalt);
    // The boxes keep their text while hidden, so choosing the salt again brings the figures back.
    // Their marks are dropped, since a hidden box must not go on complaining about a figure that
    // is not in use.
    for (NumberBox* box : {beta_, saturation_, meniscus_}) {
        box->setEnabled(withSalt);
        if (!withSalt)
            box->unmark();
    }
    // Both are read before any return below, so a wrong figure in either is marked in the same
    // pass, even when the salt's figures are what stops the computation.
    const FieldReading density = density_->readAndMark();
    const FieldReading rated = rated_->readAndMark();
    // The old result is cleared ahead of the checks: each early return below then leaves blank
    // labels and no answer, not figures that belong to earlier input.
    answer_.reset();
    speed_->clear();
    rcf_->clear();
    precipitationSpeed_->clear();
    covers_->clear();
    note_->clear();
    note_->setVisible(false);
    // The constructor fills this box in, so an empty one has been cleared by the user and is told
    // what to type. The sample density, which starts empty, gets no such prompt from here.
    if (rated.empty())
        rated_->mark(QStringLiteral("Type the density the rotor is rated for; most manuals give 1.2."));
    std::optional<SaltRun> run;
    if (withSalt) {
        const FieldReading beta = beta_->readAndMark();
        if (beta.empty())
            beta_->mark(QStringLiteral("Type beta for CsCl at the sample's density from the rotor manual's "
                                       "table of beta values, with its power of ten (1.19e9)."));
        const FieldReading saturation = saturation_->readAndMark();
        if (saturation.empty())
            saturation_->mark(QStringLiteral("Type the density of saturated CsCl at the run's temperature "
                                             "from the rotor's manual."));
        // An empty meniscus box is a full tube; a typed one must be a figure.
        const bool fullTube = meniscus_->text().trimmed().isEmpty();
        // For a full tube this stays as constructed and its value is handed on in the SaltRun as
        // it is. Spaces alone count as empty, because the text is trimmed first.
        FieldReading meniscus;
        if (fullTube)
            meniscus_->unmark();
        else
            meniscus = meniscus_->readAndMark();
        // Tested after all three boxes have been read, so that each one at fault carries its mark
        // and the user need not find them one by one.
        if (!beta.value || !saturation.value || (!fullTube && !meniscus.value))
            return;
        run = SaltRun{Salt::CsCl, *beta.value, *saturation.value, meniscus.value};
    }
    if (!density.value || !rated.value)
        return;
    // Without a salt, run is empty and the density alone sets the speed. With one, it holds the
    // beta, the saturation density and the meniscus read above.
    const Result<Answer> answer = DerateAnswer(*rotor_, *density.value, *rated.value, run, RunLines{});
    if (!answer) {
        // The refusal marks the box it is about, as a wrong figure in any box is marked, and is
        // said beneath.
        const Refusal& refusal = answer.error();
        // Stays null when the refusal is about something that has no box on this panel; the reason
        // is then given in the note alone.
        NumberBox* refusedBox = nullptr;
        switch (refusal.input) {
        case RefusalInput::Density:
            refusedBox = density_;
            break;
        case RefusalInput::RatedDensity:
            refusedBox = rated_;
            break;
        case RefusalInput::Beta:
            refusedBox = beta_;
            break;
        case RefusalInput::Meniscus:
            refusedBox = meniscus_;
            break;
        case RefusalInput::SaturationDensity:
            refusedBox = saturation_;
            break;
        default:
            break;
        }
        if (refusedBox)
            refusedBox->mark(ToQString(refusal.reason));
        note_->setText(ToQString(refusal.reason));
        note_->setVisible(true);
        return;
    }
    // Set here and nowhere else, once the planner has agreed. The labels below read from it, not
    // from the boxes.
    answer_ = *answer;
    speed_->setText(AnswerText(*answer_, "derated_speed"));
    rcf_->setText(AnswerText(*answer_, "derated_rcf"));
    // Filled with or without a salt; without one the row is hidden, so what it holds is not seen.
    precipitationSpeed_->setText(AnswerText(*answer_, "precipitation_speed"));
    covers_->setText(AnswerNoteText(*answer_, "covers"));
}

// Adds the dense sample's part to the sheet. The blanks and the sample lines are set before the
// check for an answer, so a sheet printed without a result can still be filled in by hand.
void DensityPanel::fillSheet(RunSheet& sheet) const
{
    sheet.blanks = {QStringLiteral("Date"),         QStringLiteral("Operator"),
                    QStringLiteral("Run time"),     QStringLiteral("Temperature (\u00b0C)"),
                    QStringLiteral("Acceleration"), QStringLiteral("Brake")};
    if (rotor_)
        sheet.sampleLines = SampleLines(*rotor_);
    // There is also no answer while a box is incomplete or the planner has refused the figures,
    // not just before the first typing.
    if (!rotor_ || !answer_) {
        sheet.run = QStringLiteral("No run planned yet: type the sample's density on the Dense samples tab.");
        return;
    }
    const Answer& a = *answer_;
    sheet.run = AnswerNoteText(a, "run");
    RunSheet::Section run{QStringLiteral("Dense sample"), {}};
    // The densities come from the answer, so they are the ones the speed was worked out from. Rows
    // are added in the order the sheet lists them.
    run.rows.emplace_back(QStringLiteral("Sample density (g/ml)"), AnswerText(a, "density"));
    run.rows.emplace_back(QStringLiteral("Rated density (g/ml)"), AnswerText(a, "rated_density"));
    // With a salt, the answer has its figures; by density alone it has none of them.
    if (a.cell(0, "salt")) {
        // The salt's name as the combo box shows it; index 1 is CsCl by the order of the entries
        // in the constructor. Whether these rows appear hangs on the answer, not on the present
        // choice in the box.
        run.rows.emplace_back(QStringLiteral("Salt"), salt_->itemText(1));
        run.rows.emplace_back(QStringLiteral("Beta (from the manual)"), AnswerText(a, "beta"));
        run.rows.emplace_back(QStringLiteral("Saturation density (g/ml, from the manual)"),
                              AnswerText(a, "saturation_density"));
        run.rows.emplace_back(QStringLiteral("Meniscus (mm)"), AnswerText(a, "meniscus_mm"));
        run.rows.emplace_back(QStringLiteral("Density allows (rpm)"), AnswerText(a, "density_speed"));
        run.rows.emplace_back(QStringLiteral("Salt precipitates above (rpm)"), AnswerText(a, "precipitation_speed"));
        run.rows.emplace_back(QStringLiteral("Limit"), AnswerText(a, "limit"));
    }
    run.rows.emplace_back(QStringLiteral("Allowed speed (rpm)"), AnswerText(a, "derated_speed"));
    run.rows.emplace_back(QStringLiteral("RCF at R max (x g)"), AnswerText(a, "derated_rcf"));
    sheet.right.push_back(run);
    // The same words as the label under the figures, so that the paper states which limits the
    // speed covers.
    sheet.footnote = AnswerNoteText(a, "covers");
}
} // namespace rotaglen::plannerwindow
