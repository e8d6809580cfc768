/*
 * Turns a typed speed into an RCF, or an RCF into a speed, for the rotor last set, and works out a
 * balanced load for the same rotor. A change in a box runs recompute, which reads the figure in
 * the box last typed in, asks the planner to convert it at the chosen radius, and writes the
 * answer to the other box, the labels and the chart. The load goes its own way through
 * recomputeLoad, from the tube and place counts to a picture and a sentence. Neither does anything
 * until setRotor has given a rotor. What they store is what fillSheet later copies to the run
 * sheet, without working anything out again.
 */
#include "plannerwindow/ConvertPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <cmath>

#include "planner/BalancedLoad.h"
#include "planner/PlannerText.h"
#include "planner/ChartLines.h"
#include "planner/RotorAnswer.h"
#include "planner/RunAnswers.h"
#include "plannerwindow/LoadPictureView.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/RcfChart.h"

namespace rotaglen::plannerwindow {

using namespace planner;

namespace {

// In the order of the radius box's entries.
constexpr RadiusKind kRadiusKinds[] = {RadiusKind::Max, RadiusKind::Av, RadiusKind::Min, RadiusKind::Mm};

} // namespace

// The order of the body matters: the boxes get their entries and starting state, are then placed,
// and are connected last. The value labels and the places caption are made while placing, so no
// recompute may run before that.
ConvertPanel::ConvertPanel(QWidget* parent)
    : QWidget(parent), speedBox_(new NumberBox(QStringLiteral("Speed (rpm)"), this)),
      rcfBox_(new NumberBox(QStringLiteral("RCF (x g)"), this)), radiusBox_(new QComboBox(this)),
      radiusMmBox_(new NumberBox(QStringLiteral("Radius in mm"), this)),
      adapterBox_(new NumberBox(QStringLiteral("Adapter height (mm)"), this)), radiusNote_(new QLabel(this)),
      limits_(new QLabel(this)), adapterNote_(new QLabel(this)), chart_(new RcfChart(this)),
      tubesBox_(new NumberBox(QStringLiteral("Tubes to load"), this)),
      placesBox_(new NumberBox(QStringLiteral("Places in the rotor"), this)), placesNote_(new QLabel(this)),
      loadWords_(new QLabel(this)), loadLegend_(new QLabel(QString::fromLatin1(kLoadLegend), this)),
      loadView_(new LoadPictureView(this))
{
    setObjectName(QStringLiteral("convertPanel"));
    speedBox_->setObjectName(QStringLiteral("speedBox"));
    rcfBox_->setObjectName(QStringLiteral("rcfBox"));
    radiusBox_->setObjectName(QStringLiteral("radiusBox"));
    radiusMmBox_->setObjectName(QStringLiteral("radiusMmBox"));
    adapterBox_->setObjectName(QStringLiteral("adapterBox"));
    // The position of an entry is its index into kRadiusKinds, so the two lists must change
    // together: "radius typed in" is entry 3, which is RadiusKind::Mm. Adding the first entry to
    // an empty box also makes it the current one, so the panel starts at R max.
    for (const char* radius : {"R max", "R av", "R min", "radius typed in"})
        radiusBox_->addItem(QString::fromLatin1(radius));
    // Set by hand to agree with the starting entry, since the handler that switches this box on
    // and off is not connected yet.
    radiusMmBox_->setEnabled(false);
    radiusMmBox_->setPlaceholderText(QStringLiteral("mm"));
    adapterBox_->setPlaceholderText(QStringLiteral("0"));
    radiusNote_->setWordWrap(true);
    radiusNote_->setVisible(false);
    limits_->setObjectName(QStringLiteral("convertLimits"));
    adapterNote_->setObjectName(QStringLiteral("adapterNote"));
    adapterNote_->setTextFormat(Qt::PlainText);
    adapterNote_->setVisible(false);
    limits_->setWordWrap(true);
    tubesBox_->setObjectName(QStringLiteral("tubesBox"));
    placesBox_->setObjectName(QStringLiteral("placesBox"));
    placesNote_->setObjectName(QStringLiteral("placesNote"));
    // This note quotes the rotor's own tubes text, which as plain text is shown as written even
    // where it holds characters that look like markup.
    placesNote_->setTextFormat(Qt::PlainText);
    placesNote_->setWordWrap(true);
    loadWords_->setObjectName(QStringLiteral("loadWords"));
    loadWords_->setTextFormat(Qt::PlainText);
    loadWords_->setWordWrap(true);
    loadWords_->setVisible(false);
    loadLegend_->setObjectName(QStringLiteral("loadLegend"));
    loadLegend_->setVisible(false);

    placeBoxes();
    // Without these the focus would follow the order in which the boxes were made, speed first.
    // Each call puts its second box after its first, so the pairs have to run from the front of
    // the chain to its end.
    setTabOrder(radiusBox_, radiusMmBox_);
    setTabOrder(radiusMmBox_, adapterBox_);
    setTabOrder(adapterBox_, speedBox_);
    setTabOrder(speedBox_, rcfBox_);
    setTabOrder(rcfBox_, tubesBox_);
    setTabOrder(tubesBox_, placesBox_);

    connectBoxes();
}

// Four columns, as two pairs of caption and box. `row` is advanced at the last widget of each row,
// so a widget added to a row must go in before the one that carries the `row++`.
void ConvertPanel::placeBoxes()
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(Caption(QStringLiteral("R&adius:"), *radiusBox_), row, 0);
    grid->addWidget(radiusBox_, row, 1);
    grid->addWidget(Caption(QStringLiteral("Radius &in mm:"), *radiusMmBox_), row, 2);
    grid->addWidget(radiusMmBox_, row++, 3);
    grid->addWidget(radiusMmBox_->note(), row++, 3);
    grid->addWidget(Caption(QStringLiteral("Adap&ter height (mm):"), *adapterBox_), row, 0);
    grid->addWidget(adapterBox_, row++, 1);
    grid->addWidget(adapterBox_->note(), row++, 1, 1, 3);
    grid->addWidget(radiusNote_, row++, 0, 1, 4);
    grid->addWidget(Caption(QStringLiteral("Sp&eed (rpm):"), *speedBox_), row, 0);
    grid->addWidget(speedBox_, row, 1);
    grid->addWidget(Caption(QStringLiteral("&RCF (x g):"), *rcfBox_), row, 2);
    grid->addWidget(rcfBox_, row++, 3);
    grid->addWidget(speedBox_->note(), row, 0, 1, 2);
    grid->addWidget(rcfBox_->note(), row++, 2, 1, 2);

    auto* radiusUsedCaption = new QLabel(QStringLiteral("Radius used (mm):"), this);
    radiusUsed_ = ValueLabel(this, *radiusUsedCaption);
    radiusUsed_->setObjectName(QStringLiteral("radiusUsed"));
    auto* rcfAtRMaxCaption = new QLabel(QStringLiteral("RCF at R max (x g):"), this);
    rcfAtRMax_ = ValueLabel(this, *rcfAtRMaxCaption);
    rcfAtRMax_->setObjectName(QStringLiteral("rcfAtRMax"));
    grid->addWidget(radiusUsedCaption, row, 0);
    grid->addWidget(radiusUsed_, row, 1);
    grid->addWidget(rcfAtRMaxCaption, row, 2);
    grid->addWidget(rcfAtRMax_, row++, 3);
    grid->addWidget(adapterNote_, row++, 0, 1, 4);
    grid->addWidget(limits_, row++, 0, 1, 4);
    grid->addWidget(chart_, row++, 0, 1, 4);
    // `row` has already moved past the chart, so row - 1 is the chart's own row; it takes the
    // spare height when the panel grows.
    grid->setRowStretch(row - 1, 1);
    placeLoad(*grid, row);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

// Beneath the chart, since the load is set once the run is: the tubes, the places, and the rotor
// from above with the load in words beside it.
void ConvertPanel::placeLoad(QGridLayout& grid, int row)
{
    auto* heading = new QLabel(QStringLiteral("Balanced load"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid.addWidget(heading, row++, 0, 1, 4);
    grid.addWidget(Caption(QStringLiteral("T&ubes to load:"), *tubesBox_), row, 0);
    grid.addWidget(tubesBox_, row, 1);
    // Kept as a member because recomputeLoad hides it together with its box when the rotor gives
    // its own places.
    placesCaption_ = Caption(QStringLiteral("Places i&n the rotor:"), *placesBox_);
    grid.addWidget(placesCaption_, row, 2);
    grid.addWidget(placesBox_, row++, 3);
    grid.addWidget(tubesBox_->note(), row, 0, 1, 2);
    grid.addWidget(placesBox_->note(), row++, 2, 1, 2);
    grid.addWidget(placesNote_, row++, 0, 1, 4);
    auto* words = new QVBoxLayout;
    words->addWidget(loadWords_);
    words->addWidget(loadLegend_);
    words->addStretch(1);
    grid.addWidget(loadView_, row, 0, 1, 2);
    grid.addLayout(words, row++, 2, 1, 2);
}

void ConvertPanel::connectBoxes()
{
    // Any change but the panel's own is the user's: typing, pasting, or a screen reader setting the
    // text, which edits no key at a time.
    connect(speedBox_, &QLineEdit::textChanged, this, [this] {
        // recompute writes the converted figure to the other box, which sends this same signal.
        // Without the guard, typing a speed would fill the RCF box, make RCF the source, and
        // convert the figure shown back over the speed being typed.
        if (writing_)
            return;
        source_ = Source::Speed;
        recompute();
    });
    connect(rcfBox_, &QLineEdit::textChanged, this, [this] {
        if (writing_)
            return;
        // Remembered past this change: if the user types an RCF and then picks another radius, the
        // RCF stays as typed and the speed is worked out anew.
        source_ = Source::Rcf;
        recompute();
    });
    connect(radiusBox_, &QComboBox::currentIndexChanged, this, [this] {
        // Comes before recompute, which looks at whether this box is enabled to decide whether its
        // text is read and marked.
        radiusMmBox_->setEnabled(kRadiusKinds[radiusBox_->currentIndex()] == RadiusKind::Mm);
        recompute();
    });
    connect(radiusMmBox_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(adapterBox_, &QLineEdit::textChanged, this, [this] {
        // A height typed anew is typed for this rotor.
        adapterFrom_.clear();
        recompute();
    });
    connect(tubesBox_, &QLineEdit::textChanged, this, [this] { recomputeLoad(); });
    connect(placesBox_, &QLineEdit::textChanged, this, [this] { recomputeLoad(); });
}

namespace {

// A count of tubes or places: a whole number above 0, or the problem with the box's text.
std::optional<int> WholeCount(NumberBox& box, const QString& what)
{
    // Text that gives no value has been marked by this call, so the return below needs no message
    // of its own.
    const FieldReading read = box.readAndMark();
    if (!read.value)
        return std::nullopt;
    // 2.5 differs from its floor, 2, and is refused; 6 equals its floor and passes. Testing the
    // upper limit here also keeps the cast below within the range of an int.
    if (*read.value != std::floor(*read.value) || *read.value > kMostPlacesDrawn) {
        box.mark(QStringLiteral("A whole number of %1 from 1 to %2.").arg(what).arg(kMostPlacesDrawn));
        return std::nullopt;
    }
    return static_cast<int>(*read.value);
}

} // namespace

// Everything of the last load is dropped first, so that each early return below leaves no picture,
// words or stored load from earlier input, and the run sheet gets none either.
void ConvertPanel::recomputeLoad()
{
    load_.reset();
    loadView_->clearPicture();
    loadWords_->clear();
    loadWords_->setVisible(false);
    loadLegend_->setVisible(false);
    if (!rotor_)
        return;
    const std::optional<int> fromTubes = PlacesOf(rotor_->texts.tubesVol);
    // The places are the rotor's own where its tubes text gives them; typed only where it does not.
    placesBox_->setVisible(!fromTubes);
    placesCaption_->setVisible(!fromTubes);
    placesBox_->note()->setVisible(!fromTubes && !placesBox_->problem().isEmpty());
    const QString tubesText = ToQString(StatedText(rotor_->texts.tubesVol));
    std::optional<int> places = fromTubes;
    if (fromTubes) {
        // A count typed for an earlier rotor may still be in the hidden box; it is not read here,
        // so its mark goes too.
        placesBox_->unmark();
        placesNote_->setText(QStringLiteral("%1 places, from its tubes: %2").arg(*fromTubes).arg(tubesText));
    } else {
        places = WholeCount(*placesBox_, QStringLiteral("places"));
        placesNote_->setText(
            QStringLiteral("Its tubes, \u201c%1\u201d, give no number of places: type them.").arg(tubesText));
    }
    // Read before the places are tested, so that a wrong figure in either box is marked in the
    // same pass.
    const std::optional<int> tubes = WholeCount(*tubesBox_, QStringLiteral("tubes"));
    if (!tubes || !places)
        return;
    const LoadPictureOrReason shown = PictureLoad(rotor_->name, *places, *tubes);
    // Both counts can be good by themselves and still give no picture together; the reason is then
    // shown at the tubes.
    if (!shown.picture) {
        tubesBox_->mark(ToQString(shown.reason));
        return;
    }
    load_ = shown.picture;
    loadView_->setPicture(*load_);
    loadWords_->setText(ToQString(LoadSentence(*load_)));
    loadWords_->setVisible(true);
    const char* legend = LoadLegend(*load_);
    loadLegend_->setText(legend ? QString::fromLatin1(legend) : QString());
    loadLegend_->setVisible(legend != nullptr);
}

void ConvertPanel::setRotor(const Rotor& rotor)
{
    // An adapter height stays when the rotor changes, since the tubes may be the same; it is said
    // beside the result, with the rotor it was typed for, so that it never carries over unseen.
    const bool changed = rotor_ && (rotor_->maker != rotor.maker || rotor_->name != rotor.name);
    // Has to run while rotor_ is still the old rotor. With a height typed for rotor A, going to B
    // stores A's name; going on to C keeps it, since it is no longer empty; coming back to A
    // clears it below.
    if (changed && adapterFrom_.empty() && !adapterBox_->text().trimmed().isEmpty())
        adapterFrom_ = rotor_->name;
    if (adapterFrom_ == rotor.name)
        adapterFrom_.clear();
    rotor_ = rotor;
    limits_->setText(ToQString(LimitsLine(rotor)));
    recompute();
    recomputeLoad();
}

// Reads without marking, as recompute marks the boxes itself. `problem` may be null, and is filled
// just where the radius in mm is wanted and its box is empty; text that is there but wrong is left
// to the mark on the box.
std::optional<RadiusChoice> ConvertPanel::radiusChoice(QString* problem) const
{
    RadiusChoice choice;
    choice.kind = kRadiusKinds[std::max(0, radiusBox_->currentIndex())];
    const FieldReading adapter = adapterBox_->read(Bound::ZeroOrMore);
    if (!adapter.problem.empty())
        return std::nullopt;
    // An empty box has neither a problem nor a value, and counts as a height of 0.
    choice.adapterMm = adapter.value.value_or(0);
    if (choice.kind == RadiusKind::Mm) {
        const FieldReading typed = radiusMmBox_->read();
        if (!typed.value) {
            if (problem && typed.empty())
                *problem = QStringLiteral("Type the radius in mm.");
            return std::nullopt;
        }
        choice.mm = *typed.value;
    }
    return choice;
}

void ConvertPanel::recompute()
{
    if (!rotor_)
        return;
    adapterBox_->readAndMark(Bound::ZeroOrMore);
    if (radiusMmBox_->isEnabled())
        radiusMmBox_->readAndMark();
    else
        radiusMmBox_->unmark();
    radiusNote_->clear();
    radiusNote_->setVisible(false);

    NumberBox* from = source_ == Source::Speed ? speedBox_ : rcfBox_;
    NumberBox* to = source_ == Source::Speed ? rcfBox_ : speedBox_;
    // Stays set until the function returns by whichever path, so it covers both clearing and
    // filling the other box, and the conversionChanged signal as well.
    const QScopedValueRollback<bool> writing(writing_, true);
    to->unmark();
    const FieldReading typed = from->readAndMark();
    QString radiusProblem;
    const std::optional<RadiusChoice> choice = radiusChoice(&radiusProblem);
    if (!typed.value || !choice) {
        to->clear();
        showNoConversion(typed.empty() ? QStringLiteral("Type a speed or an RCF to see it along the tube.")
                                       : QStringLiteral("No curve: the figures above are not complete."));
        // Held back while no figure is typed, so that an empty panel asks for the speed or RCF
        // first.
        if (!radiusProblem.isEmpty() && typed.value) {
            radiusNote_->setText(radiusProblem);
            radiusNote_->setVisible(true);
        }
        return;
    }
    const Result<Conversion> result = source_ == Source::Speed ? ConvertSpeed(*rotor_, *typed.value, *choice)
                                                               : ConvertRcf(*rotor_, *typed.value, *choice);
    RunLines lines;
    lines.adapterMm = choice->adapterMm;
    lines.adapterKeptFrom = adapterFrom_;
    // A refused conversion is passed on as a refused answer, so the one branch below deals with a
    // refusal from either step.
    const Result<Answer> answer = result ? ConvertAnswer(*rotor_, *result, lines) : Result<Answer>(result.error());
    if (!answer) {
        const Refusal& refusal = answer.error();
        const QString reason = ToQString(refusal.reason);
        to->clear();
        // Marked where the planner says the refusal is from: the figure typed, the adapter, or the
        // radius chosen (a list, which says it in words beneath).
        switch (refusal.input) {
        case RefusalInput::Speed:
            // The box typed in, whichever it is: an RCF refused for the speed it needs is marked
            // at the RCF.
            from->mark(reason);
            break;
        case RefusalInput::Adapter:
            adapterBox_->mark(reason);
            break;
        default:
            radiusNote_->setText(reason);
            radiusNote_->setVisible(true);
            break;
        }
        showNoConversion(QStringLiteral("No curve: ") + reason);
        return;
    }
    // Stored together after both steps have succeeded, and reset together in showNoConversion, so
    // either both are there or neither is.
    conversion_ = *result;
    answer_ = *answer;
    to->setText(AnswerText(*answer_, source_ == Source::Speed ? "rcf" : "rpm"));
    // The radius alone: where it is the midpoint, the note beneath says so.
    const AnswerCell* radius = answer_->cell(0, "radius_mm");
    radiusUsed_->setText(radius ? ToQString(radius->forPrograms()) : QString());
    rcfAtRMax_->setText(AnswerNoteText(*answer_, "rcf_at_r_max"));
    adapterNote_->setText(AnswerNoteText(*answer_, "radius_note"));
    adapterNote_->setVisible(!adapterNote_->text().isEmpty());

    chart_->setCurve(ChartOf(*rotor_, *conversion_));
    emit conversionChanged();
}

void ConvertPanel::showNoConversion(const QString& reason)
{
    // The box of the converted figure is not touched here; recompute clears it before calling.
    conversion_.reset();
    answer_.reset();
    adapterNote_->clear();
    adapterNote_->setVisible(false);
    radiusUsed_->clear();
    rcfAtRMax_->clear();
    chart_->clearCurve(reason);
    emit conversionChanged();
}

void ConvertPanel::fillSheet(RunSheet& sheet) const
{
    sheet.blanks = {QStringLiteral("Date"),         QStringLiteral("Operator"),
                    QStringLiteral("Run time"),     QStringLiteral("Temperature (\u00b0C)"),
                    QStringLiteral("Acceleration"), QStringLiteral("Brake")};
    // The samples and the load are filled in before the return below, so a sheet with no run
    // planned still carries them.
    if (rotor_)
        sheet.sampleLines = SampleLines(*rotor_);
    sheet.load = load_;
    if (!rotor_ || !answer_) {
        sheet.run = QStringLiteral("No run planned yet: type a speed or an RCF on the Convert tab.");
        return;
    }
    const Answer& a = *answer_;
    sheet.run = AnswerNoteText(a, "run");
    RunSheet::Section run{QStringLiteral("Speed and RCF"), {}};
    run.rows.emplace_back(QStringLiteral("Speed (rpm)"), AnswerText(a, "rpm"));
    // The order of the keys is the order of the rows. A key may have several notes, each a row, or
    // none, which adds no row.
    for (const char* key : {"rcf_at", "rcf_at_r_max", "average_radius_used", "adapter_height", "k_factor"}) {
        for (const AnswerNote& note : a.notesOf(key))
            run.rows.emplace_back(ToQString(note.caption), ToQString(note.text));
    }
    sheet.right.push_back(run);
    sheet.chart = true;
}

} // namespace rotaglen::plannerwindow
