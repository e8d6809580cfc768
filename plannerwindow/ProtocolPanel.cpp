/*
 * Edits a centrifuge protocol as a table of steps and shows beneath it the same steps converted to
 * the rotor being planned for. A change to the steps, the rotor, the rotor set, the two number
 * boxes or the top speed box ends in recompute(), which reads the table through readSteps(), asks
 * the planner for the answer and fills the lower table, the notes and the total time. The steps
 * table is the source of truth: read_ is rebuilt from its text before each conversion or save, and
 * an opened file is written into its cells and read back from there. Code that writes to the steps
 * table itself holds filling_ true, so that its own changes do not start another recompute.
 * fillSheet() takes what the last recompute() left, so it works nothing out afresh.
 */
#include "plannerwindow/ProtocolPanel.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QTableWidget>

#include <charconv>
#include <cmath>
#include <cstring>

#include "basics/RegularFile.h"
#include "planner/Particles.h"
#include "planner/PlannerText.h"
#include "planner/Refusals.h"
#include "planner/ProtocolAnswer.h"
#include "planner/ProtocolJson.h"
#include "planner/TubePath.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/PlannerDesktop.h"

namespace rotaglen::plannerwindow {

using namespace planner;

namespace {

// Larger than any protocol a lab writes by far, as rotaglen-cli protocol holds: a larger file is
// not one.
constexpr std::size_t kProtocolMaxBytes = 1024 * 1024;

// The water of a protocol with a particle density, where no temperature is typed: differential
// centrifugation of vesicles and viruses runs cold.
constexpr double kDefaultWaterCelsius = 4;

// The order is shared: readSteps() puts the cells under a CSV header naming the fields in this
// order, showSteps() passes its cells in it, and the constructor makes the table with six columns
// to match. Moving a column means changing all of them together.
const char* const kStepColumns[] = {"Rotor", "Speed (rpm)", "RCF (x g)", "Radius", "Minutes", "Label"};

// A file's name as the user sees it, with any control character (a line end in a name is legal)
// shown as a replacement character rather than breaking the line it stands in.
QString ShownName(const QString& path)
{
    // fileName() drops the directories, so a note shows only the last part of the path.
    QString name = QFileInfo(path).fileName();
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return name;
}

} // namespace

// Builds the parts, places them, connects them, and last adds one blank row to type in. No rotor
// has been given yet, so nothing is converted until setRotor() is called.
ProtocolPanel::ProtocolPanel(std::shared_ptr<const RotorSet> rotors, PlannerDesktop& desktop, QWidget* parent)
    : QWidget(parent), rotors_(std::move(rotors)), desktop_(desktop), steps_(new QTableWidget(0, 6, this)),
      add_(new QPushButton(QStringLiteral("&New step"), this)),
      remove_(new QPushButton(QStringLiteral("R&emove step"), this)),
      open_(new QPushButton(QStringLiteral("Open proto&col\u2026"), this)),
      save_(new QPushButton(QStringLiteral("Save pro&tocol\u2026"), this)),
      particleDensity_(new NumberBox(QStringLiteral("Particle density (g/ml)"), this)),
      water_(new NumberBox(QStringLiteral("Water at (\u00b0C)"), this)),
      topSpeed_(new QCheckBox(QStringLiteral("Run steps given in rpm at this rotor's top speed"), this)),
      problems_(new QLabel(this)),
      fileNote_(new QLabel(this)), converted_(new QTableWidget(0, 0, this)), note_(new QLabel(this))
{
    setObjectName(QStringLiteral("protocolPanel"));
    steps_->setObjectName(QStringLiteral("protocolSteps"));
    steps_->setAccessibleName(QStringLiteral("Protocol steps"));
    QStringList headings;
    for (const char* column : kStepColumns)
        headings << QString::fromLatin1(column);
    steps_->setHorizontalHeaderLabels(headings);
    // The header item exists only once the labels above are set; before that
    // horizontalHeaderItem() returns null.
    steps_->horizontalHeaderItem(RadiusColumn)
        ->setToolTip(QStringLiteral("Where the RCF is taken: max, av or min; empty for max"));
    steps_->horizontalHeader()->setStretchLastSection(true);
    steps_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab then leaves the table for the next field instead of walking through its cells, so the
    // keyboard can reach the rest of the panel.
    steps_->setTabKeyNavigation(false);
    converted_->setObjectName(QStringLiteral("protocolConverted"));
    converted_->setAccessibleName(QStringLiteral("The protocol in this rotor"));
    converted_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    converted_->setTabKeyNavigation(false);
    converted_->verticalHeader()->setVisible(false);
    topSpeed_->setObjectName(QStringLiteral("protocolTopSpeed"));
    topSpeed_->setToolTip(QStringLiteral("Off: each step runs at the RCF it had in its own rotor, so that a "
                                         "gentle clearing step stays gentle"));
    particleDensity_->setObjectName(QStringLiteral("protocolParticleDensity"));
    particleDensity_->setPlaceholderText(QStringLiteral("for the cut-off"));
    water_->setObjectName(QStringLiteral("protocolWater"));
    water_->setPlaceholderText(QStringLiteral("4"));
    for (QLabel* label : {problems_, fileNote_, note_}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    problems_->setObjectName(QStringLiteral("protocolProblems"));
    problems_->setVisible(false);
    fileNote_->setObjectName(QStringLiteral("protocolFileNote"));
    fileNote_->setVisible(false);
    note_->setObjectName(QStringLiteral("protocolNote"));
    placeParts();

    // No recompute is needed here: the new row is blank, and readSteps() passes over blank rows.
    connect(add_, &QPushButton::clicked, this, [this] {
        addStep();
        steps_->setCurrentCell(steps_->rowCount() - 1, RotorColumn);
        steps_->setFocus();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no cell is current. Removing a row does not emit itemChanged, so
        // the conversion has to be asked for by hand.
        const int row = steps_->currentRow();
        if (row < 0)
            return;
        steps_->removeRow(row);
        recompute();
    });
    connect(open_, &QPushButton::clicked, this, [this] { openProtocol(); });
    connect(save_, &QPushButton::clicked, this, [this] { saveProtocol(); });
    // The table emits itemChanged for changes made by code as well as for typing, tooltips
    // included. Without the test of filling_, the tooltips readSteps() sets would call
    // recompute(), which calls readSteps() again, without end.
    connect(steps_, &QTableWidget::itemChanged, this, [this] {
        if (!filling_)
            recompute();
    });
    connect(particleDensity_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(water_, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(topSpeed_, &QCheckBox::toggled, this, [this] { recompute(); });
    addStep();
}

// The access keys are letters the chooser, the menus and the tabs leave free on every page.
void ProtocolPanel::placeParts()
{
    // The counter `row` goes up with the last part placed in a row, so parts that share one, such
    // as the two number boxes, use it unchanged until then.
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(Caption(QStringLiteral("Steps:"), *steps_), row++, 0, 1, 4);
    grid->addWidget(steps_, row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {add_, remove_, open_, save_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 0, 1, 4);
    grid->addWidget(problems_, row++, 0, 1, 4);
    grid->addWidget(fileNote_, row++, 0, 1, 4);
    grid->addWidget(Caption(QStringLiteral("Particle densit&y (g/ml):"), *particleDensity_), row, 0);
    grid->addWidget(particleDensity_, row, 1);
    grid->addWidget(Caption(QStringLiteral("&Water at (\u00b0C):"), *water_), row, 2);
    grid->addWidget(water_, row++, 3);
    grid->addWidget(particleDensity_->note(), row, 0, 1, 2);
    grid->addWidget(water_->note(), row++, 2, 1, 2);
    grid->addWidget(topSpeed_, row++, 0, 1, 4);
    grid->addWidget(Caption(QStringLiteral("In this rotor:"), *converted_), row++, 0, 1, 4);
    grid->addWidget(converted_, row++, 0, 1, 4);
    grid->addWidget(note_, row++, 0, 1, 4);
    // Only the two tables take up spare height. The steps are in row 1; after the last row++ the
    // counter stands at 11, so row - 2 is 9, the converted table just above the note. A part added
    // below that table would shift this.
    grid->setRowStretch(1, 1);
    grid->setRowStretch(row - 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

// Appends a row and gives every column an item, empty where `cells` is shorter than the table. It
// does not recompute, so a caller that adds filled cells must do so once it is done.
void ProtocolPanel::addStep(const QStringList& cells)
{
    // The rollback puts back the value filling_ had before, not plain false, so such guards can be
    // nested.
    const QScopedValueRollback<bool> filling(filling_, true);
    const int row = steps_->rowCount();
    steps_->insertRow(row);
    for (int column = 0; column < steps_->columnCount(); ++column)
        steps_->setItem(row, column, new QTableWidgetItem(column < cells.size() ? cells[column] : QString()));
}

// Called with the rotor to convert to. The steps stay as typed; only their conversion changes.
void ProtocolPanel::setRotor(const Rotor& rotor)
{
    rotor_ = rotor;
    recompute();
}

// The steps name their rotors as text, so they are looked up again in the new set, and a name it
// no longer knows can become a marked step. recompute() must follow the change of set at once,
// because the steps in read_ point to rotors. The rotor converted to stays the same until
// setRotor() gives another.
void ProtocolPanel::reload(const TabRotors& rotors)
{
    rotors_ = rotors.rotors;
    recompute();
}

// Refills read_ from the table and marks the rows that cannot be read. It is all or nothing: false
// means at least one bad row and an empty read_. True with an empty read_ means that every row is
// blank, which callers must test for themselves.
bool ProtocolPanel::readSteps()
{
    read_.clear();
    QStringList problems;
    // Held for the whole pass, since setting a cell's tooltip below counts as a change to the
    // item.
    const QScopedValueRollback<bool> filling(filling_, true);
    for (int row = 0; row < steps_->rowCount(); ++row) {
        QStringList cells;
        bool blank = true;
        for (int column = 0; column < steps_->columnCount(); ++column) {
            // A cell may have no item, for which item() returns null; it is read as empty.
            const QTableWidgetItem* item = steps_->item(row, column);
            cells << (item ? item->text() : QString());
            blank = blank && cells.back().trimmed().isEmpty();
        }
        const int line = row + 1;
        // A new header item on each pass replaces the old one, which the table deletes, and so
        // takes away the sign and the reason of the last reading.
        auto* header = new QTableWidgetItem(QString::number(line));
        if (blank) {
            steps_->setVerticalHeaderItem(row, header);
            continue;
        }
        // Each row as the one step of a file, so that a step typed in is read as a line of a file
        // is, to the same reasons.
        std::vector<std::string> fields;
        for (const QString& cell : cells)
            fields.push_back(cell.toStdString());
        const std::string text = "rotor,rpm,rcf,radius,minutes,label\r\n" + CsvLine(fields);
        ProtocolFile file = ReadProtocol(text, *rotors_);
        QString reason;
        for (const ProtocolProblem& problem : file.problems)
            reason += (reason.isEmpty() ? QString() : QStringLiteral("; ")) + ToQString(problem.reason);
        // Guards the front() below: a row that gives no step, or several, without a stated problem
        // is refused as well.
        if (file.steps.size() != 1 && reason.isEmpty())
            reason = QStringLiteral("not one step");
        if (reason.isEmpty()) {
            // The step was read from a text of its own, so the line it carries is replaced by its
            // row in the table.
            file.steps.front().line = line;
            read_.push_back(std::move(file.steps.front()));
        } else {
            // Marked by a sign at the row's number, not by colour alone, with the reason on it.
            header->setText(QString::number(line) + QStringLiteral(" \u26a0"));
            header->setToolTip(reason);
            problems << QStringLiteral("Line %1: %2").arg(line).arg(reason);
        }
        // Run for good rows too: their reason is empty, which clears a tooltip left from when the
        // row was bad.
        for (int column = 0; column < steps_->columnCount(); ++column) {
            if (QTableWidgetItem* item = steps_->item(row, column))
                item->setToolTip(reason);
        }
        steps_->setVerticalHeaderItem(row, header);
    }
    if (!problems.isEmpty()) {
        read_.clear();
        problems_->setText(QStringLiteral("Nothing converted while a step is bad. ") +
                           problems.join(QStringLiteral(". ")));
    }
    problems_->setVisible(!problems.isEmpty());
    return problems.isEmpty();
}

// The headings of the last conversion; empty when there was none.
QStringList ProtocolPanel::convertedColumns() const { return columns_; }

// Clears the old results before anything else, so an early return leaves no rows, headings, notes
// or minutes from an earlier conversion for fillSheet() to print. Whichever way it ends, it emits
// protocolChanged() once, after the results and the tables are settled.
void ProtocolPanel::recompute()
{
    rows_.clear();
    columns_.clear();
    notes_.clear();
    totalMinutes_ = 0;
    // Read before the rotor is looked at, so that bad steps are marked even while no rotor is
    // chosen.
    const bool good = readSteps();
    // The way out when there is nothing to convert: empties the lower table, gives the reason in
    // its note and tells listeners.
    const auto show = [this](const QString& why) {
        converted_->setRowCount(0);
        converted_->setColumnCount(0);
        note_->setText(why);
        emit protocolChanged();
    };

    // Stays empty unless the density was read and WaterAt() accepted the temperature. A typed
    // density that is missing here is how the check further down knows that the water was refused.
    // With a density and an empty water box, the water is taken at 4 °C.
    std::optional<double> particleDensity;
    Medium medium;
    const FieldReading density = particleDensity_->readAndMark();
    // The bound lets 0 °C through, a temperature a user may well type.
    const FieldReading water = water_->readAndMark(Bound::ZeroOrMore);
    if (density.value) {
        const Result<Medium> at = WaterAt(water.value.value_or(kDefaultWaterCelsius));
        if (!at) {
            water_->mark(ToQString(at.error().reason));
        } else {
            particleDensity = density.value;
            medium = *at;
        }
    }
    if (!rotor_)
        return show(QString());
    if (!good)
        return show(QStringLiteral("Put the marked steps right to see them in ") + ToQString(rotor_->name) +
                    QStringLiteral("."));
    if (read_.empty())
        return show(QStringLiteral("Add the protocol's steps, or open its file, to see them in ") +
                    ToQString(rotor_->name) + QStringLiteral("."));
    // The water's temperature counts only for a cut-off, which needs a particle density.
    if ((density.value && !particleDensity) || !density.problem.empty() ||
        (density.value && !water.problem.empty()))
        return show(QStringLiteral("No cut-off: the figures above are not complete."));

    // A list of one rotor, the panel's own copy, so the answer is for that rotor alone. With the
    // box off, a step given in rpm is converted by the RCF it had in its own rotor.
    const Result<Answer> answer =
        ProtocolAnswer(read_, {&*rotor_}, particleDensity, medium,
                       topSpeed_->isChecked() ? StepSpeed::TopSpeed : StepSpeed::KeepRcf);
    if (!answer) {
        // A refusal about the particle is marked on its box as well, so that the user sees which
        // field to change; any other refusal shows only in the note.
        if (answer.error().input == RefusalInput::Particle)
            particleDensity_->mark(ToQString(answer.error().reason));
        return show(QStringLiteral("Not converted: ") + ToQString(answer.error().reason));
    }
    // The table stands alone here, not under the command line's grouping, so the run given's
    // columns say whose they are.
    const auto heading = [](const AnswerColumn& column) {
        if (column.key == "from_rpm")
            return QStringLiteral("From RPM");
        if (column.key == "from_k_factor")
            return QStringLiteral("From k");
        if (column.key == "from_minutes")
            return QStringLiteral("From min");
        return ToQString(column.heading);
    };
    // Columns marked programsOnly are left out here and, by the same test, from the cells below.
    // The two tests must agree, or the figures would stand under the wrong headings.
    for (const AnswerColumn& column : answer->columns) {
        if (!column.programsOnly)
            columns_ << heading(column);
    }
    for (std::size_t r = 0; r < answer->rows.size(); ++r) {
        QStringList cells;
        for (std::size_t c = 0; c < answer->columns.size(); ++c) {
            const AnswerCell& cell = answer->rows[r][c];
            if (!answer->columns[c].programsOnly)
                cells << (cell.kind == AnswerCell::Kind::None ? QString() : ToQString(cell.text));
        }
        rows_.push_back(cells);
        // The whole protocol's time at speed, for the sheet: the exact minutes, not the rounded,
        // read as the planner wrote them whatever the locale.
        const std::string& exact = answer->cell(r, "minutes")->forPrograms();
        // from_chars leaves the number alone when it cannot read one, so such a cell adds 0 to the
        // total. Steps of 30.5 and 90 minutes add up to 120.5.
        double minutes = 0;
        std::from_chars(exact.data(), exact.data() + exact.size(), minutes);
        totalMinutes_ += minutes;
    }
    // The notes in one paragraph: what the k factor and a fixed-angle rotor's figures mean, the
    // cut-off and what it assumes, and last the footnote to a short step's mark.
    QStringList notes;
    for (const char* key : {"caveat", "upper_bound", "cut_off", "assumptions"}) {
        for (const AnswerNote& note : answer->notesOf(key))
            notes << ToQString(note.line());
    }
    // Index 2 is the first letter after the sign and its space. Only a to z is raised, so 'u'
    // becomes 'U' and a text that is too short or starts otherwise is kept as it is.
    if (std::string mark = answer->note("under_a_minute"); !mark.empty()) {
        // As a sentence of its own: "* Under a minute: ...".
        if (mark.size() > 2 && mark[2] >= 'a' && mark[2] <= 'z')
            mark[2] = char(mark[2] - 'a' + 'A');
        notes << ToQString(mark);
    }
    notes_ = notes.join(QLatin1Char(' '));

    // The old contents are not cleared first: the counts cut or extend the table, and each row
    // holds one cell per heading, so the loop replaces every cell that remains. The table deletes
    // the items it replaces.
    converted_->setColumnCount(int(columns_.size()));
    converted_->setHorizontalHeaderLabels(columns_);
    converted_->setRowCount(int(rows_.size()));
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        for (qsizetype column = 0; column < rows_[row].size(); ++column)
            converted_->setItem(int(row), int(column), new QTableWidgetItem(rows_[row][column]));
    }
    converted_->resizeColumnsToContents();
    note_->setText(notes_);
    emit protocolChanged();
}

// Replaces the whole table with `steps`, one row each, then recomputes once at the end rather than
// after each row.
void ProtocolPanel::showSteps(const std::vector<ProtocolStep>& steps)
{
    {
        const QScopedValueRollback<bool> filling(filling_, true);
        steps_->setRowCount(0);
    }
    for (const ProtocolStep& step : steps) {
        // A step has one kind of speed: its value goes under Speed or under RCF, and the other
        // cell is left empty, so that reading the row back finds the same kind.
        const bool rpm = step.speed.kind == Speed::Kind::Rpm;
        const QString value = ToQString(ExactText(step.speed.value));
        addStep({ToQString(step.rotor->name), rpm ? value : QString(), rpm ? QString() : value,
                 ToQString(RadiusKindText(step.speed.radius)), ToQString(ExactText(step.minutes)),
                 ToQString(step.label)});
    }
    recompute();
}

// Returns true only when the table now holds the file's steps. If no file is chosen nothing
// changes; if the file is refused the table is kept and the file note says why.
bool ProtocolPanel::openProtocol()
{
    const QString path = desktop_.openFileName(this, QStringLiteral("Open protocol"),
                                               QStringLiteral("Protocols (*.csv *.json);;All files (*)"));
    if (path.isEmpty())
        return false;
    const auto refuse = [this](const QString& why) {
        fileNote_->setText(why);
        fileNote_->setVisible(true);
        return false;
    };
    const QString name = ShownName(path);
    // A regular file only: a named pipe would wait for input that may never come. The type is
    // that of what was opened, so a file swapped for a pipe after it was chosen is refused too.
    const auto text = basics::ReadRegularFile(QFile::encodeName(path).toStdString(), kProtocolMaxBytes);
    if (!text) {
        // The first three kinds have words of their own. Unreadable leaves the switch for the
        // message below, which gives the system's reason for the error number.
        switch (text.error().kind) {
        case basics::FileProblem::Kind::Missing:
            return refuse(QStringLiteral("Cannot open %1: no such file.").arg(name));
        case basics::FileProblem::Kind::NotAFile:
            return refuse(QStringLiteral("Cannot open %1: it is not a file.").arg(name));
        case basics::FileProblem::Kind::TooLarge:
            return refuse(QStringLiteral("Cannot open %1: larger than 1 MB, not a protocol.").arg(name));
        case basics::FileProblem::Kind::Unreadable:
            break;
        }
        // Both texts go in with one arg() call, so a "%2" within a file name is not taken for the
        // place of the reason.
        return refuse(QStringLiteral("Cannot open %1: %2.")
                          .arg(name, QString::fromLocal8Bit(std::strerror(text.error().error))));
    }
    const ProtocolFile read = ReadProtocol(*text, *rotors_);
    if (!read.problems.empty()) {
        // Every bad line, so that the whole file is put right in one go; the steps in the table
        // stay as they were.
        QStringList lines;
        for (const ProtocolProblem& problem : read.problems)
            lines << QStringLiteral("line %1: %2").arg(problem.line).arg(ToQString(problem.reason));
        return refuse(name + QStringLiteral(": nothing opened: ") + lines.join(QStringLiteral("; ")));
    }
    showSteps(read.steps);
    fileNote_->setText(QStringLiteral("Opened %1: %2 steps.").arg(name).arg(read.steps.size()));
    fileNote_->setVisible(true);
    return true;
}

// Saves the steps as typed, not their conversion, so it needs no chosen rotor and no particle
// figures. The table is read again and checked before a file name is asked for, so the user does
// not pick one in vain.
bool ProtocolPanel::saveProtocol()
{
    const auto refuse = [this](const QString& why) {
        fileNote_->setText(why);
        fileNote_->setVisible(true);
        return false;
    };
    // A file with a bad line converts nothing, here or in rotaglen-cli: only good steps are saved.
    if (!readSteps())
        return refuse(QStringLiteral("Not saved: put the marked steps right first."));
    if (read_.empty())
        return refuse(QStringLiteral("Not saved: the protocol has no steps."));
    const QString path =
        desktop_.saveFileName(this, QStringLiteral("Save protocol"), QStringLiteral("protocol.csv"),
                              QStringLiteral("CSV (*.csv);;JSON (*.json)"));
    if (path.isEmpty())
        return false;
    // The ending of the name decides the format, not the filter picked in the dialog: "run.JSON"
    // is written as JSON, and any other name, or one with no ending, as CSV.
    const bool json = path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
    const std::string text = json ? ProtocolJson(read_) : ProtocolCsv(read_);
    // Written whole or not at all: a protocol cut short by a full disk would be read as a shorter one.
    QSaveFile file(path);
    const QString name = ShownName(path);
    // The steps run from left to right and stop at the first failure, a short write included. Only
    // commit() puts the new file in place; when it is not reached, QSaveFile drops what it wrote
    // and a file already there keeps its contents.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
        return refuse(QStringLiteral("Could not write %1: %2.").arg(name, file.errorString()));
    fileNote_->setText(QStringLiteral("Saved %1 steps to %2.").arg(read_.size()).arg(name));
    fileNote_->setVisible(true);
    return true;
}

// Fills in the Protocol part of the run sheet from the results of the last recompute(). The blanks
// to be filled in by hand are set in every case; the table and the footnote only when there are
// converted rows.
void ProtocolPanel::fillSheet(RunSheet& sheet) const
{
    sheet.blanks = {QStringLiteral("Date"), QStringLiteral("Operator"),
                    QStringLiteral("Temperature (\u00b0C)"), QStringLiteral("Acceleration"),
                    QStringLiteral("Brake")};
    if (rotor_)
        sheet.sampleLines = SampleLines(*rotor_);
    // rows_ is empty for all the reasons recompute() gives up, be it a bad step, no steps or a
    // refused figure, so this one test covers them.
    if (!rotor_ || rows_.empty()) {
        sheet.run = QStringLiteral("No protocol converted yet: enter its steps on the Protocol tab.");
        return;
    }
    // The sum of the unrounded minutes, so rounding in the rows does not add up in the total; only
    // DurationText() puts it into words.
    const double minutes = totalMinutes_;
    const QString steps =
        rows_.size() == 1 ? QStringLiteral("1 step") : QStringLiteral("%1 steps").arg(rows_.size());
    sheet.run = QStringLiteral("The protocol in %1: %2, %3 in all")
                    .arg(ToQString(rotor_->name), steps, ToQString(DurationText(minutes)));
    RunSheet::Table table;
    table.columns = convertedColumns();
    table.rows = rows_;
    table.readAtTheMachine = true;
    sheet.table = table;
    sheet.footnote = notes_;
}

} // namespace rotaglen::plannerwindow
