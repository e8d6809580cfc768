#include "plannerwindow/ChangeRotorPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "planner/PlannerText.h"
#include "planner/RotorAnswer.h"
#include "planner/RunAnswers.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/RotorPicker.h"
#include "plannerwindow/SpeedInput.h"

namespace rotaglen::plannerwindow {

using namespace planner;

ChangeRotorPanel::ChangeRotorPanel(std::shared_ptr<const RotorSet> rotors, QWidget* parent)
    : QWidget(parent), fromRotor_(new RotorPicker(std::move(rotors), QStringLiteral("Run in rotor"), this)),
      minutes_(new NumberBox(QStringLiteral("Run time (min)"), this)),
      fromSpeed_(new SpeedInput(QStringLiteral("Run sp&eed:"), QStringLiteral("Run speed"), this)),
      toSpeed_(new SpeedInput(QStringLiteral("Tar&get speed:"), QStringLiteral("Target speed"), this)),
      note_(new QLabel(this))
{
    setObjectName(QStringLiteral("changeRotorPanel"));
    note_->setWordWrap(true);
    note_->setVisible(false);

    auto* grid = new QGridLayout(this);
    int row = 0;
    auto* heading = new QLabel(QStringLiteral("The run as the protocol gives it:"), this);
    grid->addWidget(heading, row++, 0, 1, 3);
    grid->addWidget(Caption(QStringLiteral("Run in &rotor:"), *fromRotor_), row, 0);
    grid->addWidget(fromRotor_, row++, 1, 1, 2);
    grid->addWidget(fromRotor_->note(), row++, 1, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Run &time (min):"), *minutes_), row, 0);
    grid->addWidget(minutes_, row++, 1);
    grid->addWidget(minutes_->note(), row++, 1, 1, 2);
    fromSpeed_->place(*grid, row);

    auto* toCaption = new QLabel(QStringLiteral("In this rotor:"), this);
    toRotor_ = ValueLabel(this, *toCaption);
    toRotor_->setObjectName(QStringLiteral("toRotor"));
    grid->addWidget(toCaption, row, 0);
    grid->addWidget(toRotor_, row++, 1, 1, 2);
    toSpeed_->place(*grid, row);

    auto* resultCaption = new QLabel(QStringLiteral("Time in this rotor (min):"), this);
    result_ = ValueLabel(this, *resultCaption);
    result_->setObjectName(QStringLiteral("changeRotorMinutes"));
    // The time alone leaves the user to work out the force it is at; the RCF is what a centrifuge's
    // panel and a paper's methods give.
    auto* rcfCaption = new QLabel(QStringLiteral("RCF in this rotor:"), this);
    toRcf_ = ValueLabel(this, *rcfCaption);
    toRcf_->setObjectName(QStringLiteral("changeRotorRcf"));
    auto* fromKCaption = new QLabel(QStringLiteral("k factor of the run's rotor:"), this);
    fromK_ = ValueLabel(this, *fromKCaption);
    fromK_->setObjectName(QStringLiteral("fromK"));
    auto* toKCaption = new QLabel(QStringLiteral("k factor of this rotor:"), this);
    toK_ = ValueLabel(this, *toKCaption);
    toK_->setObjectName(QStringLiteral("toK"));
    // A k's line names where it came from and what was set aside: it wraps rather than widen the page.
    fromK_->setWordWrap(true);
    toK_->setWordWrap(true);
    for (auto [caption, value] :
         {std::pair{resultCaption, result_}, {rcfCaption, toRcf_}, {fromKCaption, fromK_}, {toKCaption, toK_}}) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row++, 1, 1, 2);
    }
    grid->addWidget(note_, row++, 0, 1, 3);
    kLimits_ = new QLabel(ToQString(KFactorCaveat({})), this);
    kLimits_->setObjectName(QStringLiteral("changeRotorKLimits"));
    kLimits_->setWordWrap(true);
    grid->addWidget(kLimits_, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    setTabOrder(fromRotor_, minutes_);
    setTabOrder(minutes_, fromSpeed_->box());
    setTabOrder(fromSpeed_->box(), fromSpeed_->kindBox());
    setTabOrder(fromSpeed_->kindBox(), toSpeed_->box());
    setTabOrder(toSpeed_->box(), toSpeed_->kindBox());

    connect(fromRotor_, &QComboBox::currentTextChanged, this, [this] { recompute(); });
    connect(minutes_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(fromSpeed_, &SpeedInput::changed, this, [this] { recompute(); });
    connect(toSpeed_, &SpeedInput::changed, this, [this] { recompute(); });
}

void ChangeRotorPanel::setRotor(const Rotor& rotor)
{
    rotor_ = rotor;
    toRotor_->setText(ToQString(rotor.name));
    toSpeed_->box()->setPlaceholderText(ToQString(TopSpeedHint(rotor)));
    recompute();
}

QString ChangeRotorPanel::removalNote(const std::string& rotorName) const
{
    return fromRotor_->names(rotorName)
               ? QStringLiteral("It is the rotor of the run in Change rotor, which will wait for another.")
               : QString();
}

void ChangeRotorPanel::rotorRenamed(const std::string& from, const std::string& to)
{
    fromRotor_->renamed(from, to);
}

void ChangeRotorPanel::reload(const TabRotors& rotors)
{
    time_.reset();
    fromRotor_->reload(rotors.rotors);
}

void ChangeRotorPanel::clearResults(const QString& note)
{
    time_.reset();
    answer_.reset();
    for (QLabel* value : {result_, toRcf_, fromK_, toK_})
        value->clear();
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
}

void ChangeRotorPanel::recompute()
{
    if (!rotor_)
        return;
    // An empty rotor box is a run not yet given, not a mistake, until something else is typed.
    const bool started = !fromRotor_->currentText().trimmed().isEmpty() || !minutes_->text().isEmpty() ||
                         !fromSpeed_->box()->text().isEmpty();
    const Rotor* from = started ? fromRotor_->readAndMark() : nullptr;
    kLimits_->setText(ToQString(KFactorCaveat({from, &*rotor_})));
    const FieldReading minutes = minutes_->readAndMark();
    const SpeedInput::Reading fromSpeed = fromSpeed_->readAndMark();
    const SpeedInput::Reading toSpeed = toSpeed_->readAndMark();
    if (!from || !minutes.value || !fromSpeed.speed || toSpeed.problem) {
        clearResults();
        return;
    }
    // The run's own speed is read against its own rotor first: its box stands beside that rotor's
    // name, so the refusal there need not name it, as the planner's answer about two rotors does.
    if (const Result<double> rpm = SpeedRpm(*from, *fromSpeed.speed); !rpm) {
        fromSpeed_->box()->mark(ToQString(rpm.error().reason));
        clearResults();
        return;
    }
    const Result<RunTime> time = TimeAcross(*from, *minutes.value, *fromSpeed.speed, *rotor_, toSpeed.speed);
    const Result<Answer> answer =
        time ? TimeAnswer(*time, fromSpeed.speed->radius, RunLines{}) : Result<Answer>(time.error());
    if (!answer) {
        // Marked at the box of the figure the planner refused; what no box holds (a rotor's own
        // data) is said beneath.
        const Refusal& refusal = answer.error();
        NumberBox* box = refusal.input == RefusalInput::Speed                     ? fromSpeed_->box()
                         : refusal.input == RefusalInput::ToSpeed && toSpeed.speed ? toSpeed_->box()
                         : refusal.input == RefusalInput::Minutes                  ? minutes_
                                                                                   : nullptr;
        if (box) {
            box->mark(ToQString(refusal.reason));
            clearResults();
        } else {
            clearResults(ToQString(refusal.reason));
        }
        return;
    }
    clearResults();
    time_ = *time;
    answer_ = *answer;
    result_->setText(AnswerNoteText(*answer_, "to_minutes"));
    toRcf_->setText(AnswerNoteText(*answer_, "to_rcf"));
    fromK_->setText(AnswerNoteText(*answer_, "from_k"));
    toK_->setText(AnswerNoteText(*answer_, "to_k"));
}

void ChangeRotorPanel::fillSheet(RunSheet& sheet) const
{
    sheet.blanks = {QStringLiteral("Date"), QStringLiteral("Operator"),
                    QStringLiteral("Temperature (\u00b0C)"), QStringLiteral("Acceleration"),
                    QStringLiteral("Brake")};
    if (rotor_)
        sheet.sampleLines = SampleLines(*rotor_);
    if (!time_ || !answer_) {
        sheet.run = QStringLiteral("No run planned yet: give the protocol's run on the Change rotor tab.");
        return;
    }
    // The answer's rows: the run given, then the run planned.
    const Answer& a = *answer_;
    constexpr std::size_t kFrom = 0, kTo = 1;
    sheet.run = AnswerNoteText(a, "run");
    RunSheet::Section run{QStringLiteral("The run in this rotor"), {}};
    run.rows.emplace_back(QStringLiteral("Speed (rpm)"), AnswerText(a, "rpm", kTo));
    run.rows.emplace_back(QStringLiteral("RCF"), AnswerNoteText(a, "to_rcf"));
    run.rows.emplace_back(QStringLiteral("Run time"), AnswerNoteText(a, "run_time"));
    run.rows.emplace_back(QStringLiteral("k factor"), AnswerNoteText(a, "to_k"));
    RunSheet::Section protocol{QStringLiteral("Pellets like the protocol's run"), {}};
    protocol.rows.emplace_back(QStringLiteral("Rotor"), AnswerText(a, "rotor", kFrom));
    protocol.rows.emplace_back(QStringLiteral("Speed (rpm)"), AnswerText(a, "rpm", kFrom));
    protocol.rows.emplace_back(QStringLiteral("RCF"), AnswerNoteText(a, "from_rcf"));
    protocol.rows.emplace_back(QStringLiteral("Run time (min)"), AnswerText(a, "minutes", kFrom));
    protocol.rows.emplace_back(QStringLiteral("k factor"), AnswerNoteText(a, "from_k"));
    sheet.right = {run, protocol};
    sheet.footnote = AnswerNoteText(a, "caveat");
}
} // namespace rotaglen::plannerwindow
