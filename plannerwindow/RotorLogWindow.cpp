/*
 * Shows the rotor register in one table and, beneath it, the details, rules, warnings, runs and
 * corrections of the serial chosen there. reread() loads the register into entries_ and fills the
 * table, then showChosen() loads that serial's runs into log_ and fills the rest. The buttons open
 * dialogs whose answers go to the store; after a successful write the window rereads, says what
 * was done and emits registerChanged(). A timer calls poll(), which does the same reread when the
 * store's stamp or the day has changed.
 */
#include "plannerwindow/RotorLogWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "plannerwindow/LogRunDialog.h"
#include "plannerwindow/Logbook.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/PlannerDesktop.h"
#include "plannerwindow/PlannerWindow.h"
#include "plannerwindow/RegisterRotorDialog.h"
#include "plannerwindow/RegisterWords.h"

namespace rotaglen::plannerwindow {

namespace {

// How often the window looks whether another program changed the register: as the planner looks
// at My rotors.
constexpr int kRegisterPollMs = 1500;

// `spoken`: what screen readers call the table.
QTableWidget* Table(const QStringList& columns, const QString& name, const QString& spoken, QWidget* parent)
{
    // Starts without rows; Fill() sets their number later.
    auto* table = new QTableWidget(0, int(columns.size()), parent);
    table->setObjectName(name);
    table->setAccessibleName(spoken);
    table->setHorizontalHeaderLabels(columns);
    // Cells are for reading only: the register changes through the dialogs and the store, so an
    // edit made in a cell would never be saved.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    return table;
}

// Replaces the whole content of a table. Setting the row count first drops surplus rows, and an
// empty list leaves just the headings. Fill() does not set the current cell, so callers that
// depend on it must see to it themselves.
void Fill(QTableWidget& table, const std::vector<QStringList>& rows)
{
    table.setRowCount(int(rows.size()));
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (qsizetype column = 0; column < rows[row].size(); ++column) {
            // The table takes ownership of the item and deletes the one it replaces.
            auto* item = new QTableWidgetItem(rows[row][column]);
            // Cells do not wrap, so a text wider than its column can be read whole in the tooltip.
            item->setToolTip(rows[row][column]);
            table.setItem(int(row), int(column), item);
        }
    table.resizeColumnsToContents();
}

QLabel* Words(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Serials, names and reasons are typed by people; as plain text, a "<b>" in one of them is
    // shown as typed and not taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Gives one "caption: value" line a row, without a line break at the end; showChosen() adds the
// break between two blocks itself.
QString Lines(const CaptionedRows& rows)
{
    QStringList lines;
    for (const auto& [caption, value] : rows)
        lines << caption + QStringLiteral(": ") + value;
    return lines.join(QLatin1Char('\n'));
}

// A file name for a serial's logbook: its letters and digits, the rest as "-", so that no serial
// names a folder or a hidden file.
QString LogbookFileName(const std::string& serial)
{
    QString name;
    // The limit of 128 turns letters outside ASCII into "-" too, as isLetterOrNumber() alone would
    // let them through. The serial "41/A 7" gives "logbook-41-A-7.pdf".
    for (const QChar c : QString::fromStdString(serial))
        name += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('-');
    return QStringLiteral("logbook-") + name + QStringLiteral(".pdf");
}

} // namespace

// Works on a store the caller owns: nothing is handed over for the window to delete.
RotorLogWindow::RotorLogWindow(const storechoice::MyRotorsStore& store, LogClock clock, Models models,
                               PlannerDesktop& desktop, QWidget* parent)
    : RotorLogWindow(nullptr, &store, std::move(clock), std::move(models), desktop, parent)
{
}

// Makes a store from the path and hands it to the window, which keeps it in ownStore_ for as long
// as it lives.
RotorLogWindow::RotorLogWindow(std::filesystem::path store, LogClock clock, Models models, PlannerDesktop& desktop,
                               QWidget* parent)
    : RotorLogWindow(storechoice::LabStore(std::move(store)), nullptr, std::move(clock), std::move(models), desktop,
                     parent)
{
}

// Both public constructors end here with exactly one of `owned` and `store` set, and `store` is
// dereferenced when `owned` is null. ownStore_, stamps_ and store_ are each made from the one
// before, so the class must declare them in that order: members are initialised in the order of
// declaration, whatever this list says.
RotorLogWindow::RotorLogWindow(std::unique_ptr<storechoice::MyRotorsStore> owned,
                               const storechoice::MyRotorsStore* store, LogClock clock, Models models,
                               PlannerDesktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window), ownStore_(std::move(owned)), stamps_(ownStore_ ? *ownStore_ : *store),
      store_(stamps_.openRegister()), clock_(std::move(clock)),
      models_(std::move(models)), desktop_(desktop), register_(Table(RegisterColumns(), QStringLiteral("register"), QStringLiteral("Registered rotors"), this)),
      details_(Words(QStringLiteral("serialDetails"), this)), warnings_(Words(QStringLiteral("serialWarnings"), this)),
      rules_(Words(QStringLiteral("serialRules"), this)), runs_(Table(RunColumns(), QStringLiteral("runs"), QStringLiteral("Runs"), this)),
      corrections_(Table(CorrectionColumns(), QStringLiteral("corrections"), QStringLiteral("Corrections"), this)),
      said_(Words(QStringLiteral("rotorLogSaid"), this)),
      registerButton_(new QPushButton(QStringLiteral("&Register a rotor\u2026"), this)),
      logButton_(new QPushButton(QStringLiteral("&Log a run\u2026"), this)),
      retireButton_(new QPushButton(QStringLiteral("Re&tire\u2026"), this)),
      printButton_(new QPushButton(QStringLiteral("&Print logbook\u2026"), this)),
      rulesButton_(new QPushButton(QStringLiteral("Life r&ules\u2026"), this)),
      inspectedButton_(new QPushButton(QStringLiteral("&Inspected\u2026"), this)),
      correctButton_(new QPushButton(QStringLiteral("&Correct run\u2026"), this)), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("RotorLogWindow"));
    setWindowTitle(QStringLiteral("Rotor log"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button :
         {registerButton_, logButton_, inspectedButton_, rulesButton_, retireButton_, printButton_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(register_);
    auto* below = new QSplitter(Qt::Horizontal, split);
    auto* about = new QWidget;
    auto* aboutLayout = new QVBoxLayout(about);
    for (QLabel* label : {details_, rules_, warnings_})
        aboutLayout->addWidget(label);
    aboutLayout->addStretch(1);
    auto* aboutArea = new QScrollArea;
    aboutArea->setWidget(about);
    // The content follows the width of the area, so the labels wrap to it and long texts grow
    // downwards; that is why the horizontal scroll bar can be off.
    aboutArea->setWidgetResizable(true);
    aboutArea->setFrameShape(QFrame::NoFrame);
    // Wide enough for a status line ("Max speed in force: 36000 rpm (derated since run 10)") whole.
    aboutArea->setMinimumWidth(fontMetrics().averageCharWidth() * 44);
    aboutArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    below->addWidget(aboutArea);
    auto* log = new QWidget;
    auto* logLayout = new QVBoxLayout(log);
    logLayout->setContentsMargins(0, 0, 0, 0);
    auto* runsCaption = new QLabel(QStringLiteral("Runs, as their corrections leave them:"), log);
    runsCaption->setBuddy(runs_);
    logLayout->addWidget(runsCaption);
    // Runs get three parts of the spare height and the corrections below them one.
    logLayout->addWidget(runs_, 3);
    auto* correctRow = new QHBoxLayout;
    correctRow->addWidget(correctButton_);
    correctRow->addStretch(1);
    logLayout->addLayout(correctRow);
    auto* correctionsCaption = new QLabel(QStringLiteral("Corrections:"), log);
    correctionsCaption->setBuddy(corrections_);
    logLayout->addWidget(correctionsCaption);
    logLayout->addWidget(corrections_, 1);
    below->addWidget(log);
    below->setStretchFactor(1, 2);
    split->addWidget(below);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    layout->addWidget(said_);

    // Choosing a row, by hand or through choose(), brings up that serial's details. reread()
    // blocks this signal and calls showChosen() itself.
    connect(register_, &QTableWidget::currentCellChanged, this, [this] { showChosen(); });
    connect(registerButton_, &QPushButton::clicked, this, &RotorLogWindow::openRegister);
    connect(logButton_, &QPushButton::clicked, this, &RotorLogWindow::openLogRun);
    connect(retireButton_, &QPushButton::clicked, this, &RotorLogWindow::openRetire);
    connect(printButton_, &QPushButton::clicked, this, &RotorLogWindow::printLogbook);
    connect(rulesButton_, &QPushButton::clicked, this, &RotorLogWindow::openRules);
    connect(inspectedButton_, &QPushButton::clicked, this, &RotorLogWindow::openInspected);
    connect(correctButton_, &QPushButton::clicked, this, &RotorLogWindow::openCorrect);
    // A correction needs a run to apply to, so the button follows the current row of the runs
    // table.
    connect(runs_, &QTableWidget::currentCellChanged, this,
            [this] { correctButton_->setEnabled(chosen() && runs_->currentRow() >= 0); });
    connect(timer_, &QTimer::timeout, this, &RotorLogWindow::poll);
    timer_->start(kRegisterPollMs);
    // The first load comes after the widgets are placed and connected; from then on the timer
    // keeps the window up to date.
    reread();
    // Room for the register's columns and a screenful of runs, on the screen it opens on with the
    // planner's frame around it, as the planner's own first size leaves.
    const QSize roomy(fontMetrics().averageCharWidth() * 150, fontMetrics().height() * 40);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The minimum is applied after the bound, so on a small screen the window may exceed the
    // planner's first size but not fall below what its layout needs.
    resize(screen ? roomy.boundedTo(PlannerWindow::FirstSize(screen->availableGeometry())).expandedTo(minimumSizeHint())
                  : roomy);
}

RotorLogWindow::~RotorLogWindow() = default;

// Relies on the table's rows standing in the order of entries_, as reread() fills them. The
// pointer leads into entries_ and is good only until the next reread(), so code that writes to the
// store copies what it still needs first. Returns null when no row is current or the row lies
// beyond the entries.
const rotorstore::RegisterEntry* RotorLogWindow::chosen() const
{
    const int row = register_->currentRow();
    return row >= 0 && std::size_t(row) < entries_.size() ? &entries_[std::size_t(row)] : nullptr;
}

// Compares folded serials, so that the spelling given need not match the registered one exactly.
// Returns false and leaves the choice alone when no entry matches. Unless the table's signals are
// blocked, moving to another row also runs showChosen().
bool RotorLogWindow::choose(const QString& serial)
{
    const std::string folded = rotorlog::FoldedSerial(serial.toStdString());
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        if (rotorlog::FoldedSerial(entries_[row].rotor.serial) == folded) {
            register_->setCurrentCell(int(row), 0);
            return true;
        }
    }
    return false;
}

// Replaces whatever was said before, on one line. Since reread() writes the same label, a message
// about an action has to be said after the reread or it is lost.
void RotorLogWindow::say(const QString& text) { said_->setText(ShownAsOneLine(text)); }

void RotorLogWindow::poll()
{
    // The day counts as well as the stamp: age and inspections due are worked out for a given
    // time, so they can change overnight without a write to the store. An empty stamp_ counts as a
    // change.
    if (stamp_ && stamps_.changeStamp() == *stamp_ && rotorlog::DayOf(clock_()) == readOn_)
        return;
    reread();
    // reread() does not emit this itself, so whoever causes a change does: here for changes found
    // by polling, elsewhere after the window's own writes.
    emit registerChanged();
}

// Loads the register anew and restores the choice by serial, not by row, since rows can shift. If
// B was chosen in row 1 and a new serial now sorts before it, B is found again in row 2.
void RotorLogWindow::reread()
{
    // The stamp before the register: a write that falls between the two is seen by the next poll.
    stamp_ = stamps_.changeStamp();
    readOn_ = rotorlog::DayOf(clock_());
    // Copied as a string because the entries it comes from are replaced below.
    const std::string kept = chosen() ? chosen()->rotor.serial : std::string();
    const rotorstore::Outcome<rotorstore::RegisterRead> read = store_->list(clock_());
    if (!read) {
        entries_.clear();
        say(ToQString(read.error().reason));
    } else {
        entries_ = read->entries;
        QStringList leftOut;
        for (const std::string& line : rotorstore::LeftOutLines(read->leftOut))
            leftOut << ToQString(line);
        // Set directly and not through say(), because the rows left out take a line each. With
        // none left out this clears the label.
        said_->setText(leftOut.join(QLatin1Char('\n')));
    }
    std::vector<QStringList> rows;
    for (const rotorstore::RegisterEntry& entry : entries_)
        rows.push_back(RegisterRow(entry));
    // Filling the table and choosing a row would each set off showChosen(), with a read of the
    // runs every time. The signals stay blocked so that it runs once, at the end.
    const QSignalBlocker quiet(register_);
    Fill(*register_, rows);
    // When the serial is gone, or none was chosen before, the first row is taken, so a register
    // with entries always has one chosen.
    if (!choose(ToQString(kept)) && !entries_.empty())
        register_->setCurrentCell(0, 0);
    // Called even if the same row is current, because the entry behind it may have changed.
    showChosen();
}

// Brings everything beneath the register table in line with the chosen entry, including log_,
// which printLogbook() writes out later.
void RotorLogWindow::showChosen()
{
    const rotorstore::RegisterEntry* entry = chosen();
    for (QPushButton* button : {logButton_, retireButton_, printButton_, rulesButton_, inspectedButton_})
        button->setEnabled(entry != nullptr);
    if (!entry) {
        details_->setText(entries_.empty() ? QStringLiteral("No rotor is registered yet: register one with its "
                                                             "serial, as printed on it.")
                                           : QString());
        rules_->clear();
        warnings_->clear();
        // log_ and both tables are emptied together, so that no runs of the serial shown before
        // remain.
        log_ = {};
        Fill(*runs_, {});
        Fill(*corrections_, {});
        correctButton_->setEnabled(false);
        return;
    }
    // What people retired takes no run, rule or inspection any more; its logbook still prints.
    for (QPushButton* button : {logButton_, retireButton_, rulesButton_, inspectedButton_})
        button->setEnabled(!entry->rotor.retired);
    details_->setText(Lines(SerialRows(entry->rotor)) + QLatin1Char('\n') + Lines(StatusRows(*entry)));
    rules_->setText(QStringLiteral("Life rules\n") + RuleLines(*entry).join(QLatin1Char('\n')));
    QStringList warnings;
    for (const std::string& warning : entry->status.warnings)
        warnings << QStringLiteral("Warning: ") + ShownAsOneLine(ToQString(warning));
    warnings_->setText(warnings.join(QLatin1Char('\n')));
    // Only the serial is set; the other fields of the query keep their defaults.
    rotorstore::LogQuery query;
    query.serial = entry->rotor.serial;
    const rotorstore::Outcome<rotorstore::LogRead> read = store_->runs(query);
    // A failed read leaves an empty log and not the previous serial's, which would otherwise stand
    // under this serial's name.
    log_ = read ? *read : rotorstore::LogRead{};
    if (!read)
        say(ToQString(read.error().reason));
    Fill(*runs_, RunRows(log_));
    Fill(*corrections_, CorrectionRows(log_));
    // Set here too, because refilling the runs need not change the current cell, and then the
    // table sends no signal.
    correctButton_->setEnabled(runs_->currentRow() >= 0);
}

void RotorLogWindow::openLogRun()
{
    const rotorstore::RegisterEntry* entry = chosen();
    if (!entry)
        return;
    // An earlier dialog of this kind is closed first, so that two do not stand open for different
    // serials.
    if (logRunDialog_)
        logRunDialog_->close();
    logRunDialog_ = new LogRunDialog(
        entry->rotor.serial, clock_(),
        [this](const rotorlog::LoggedRun& run) {
            // The clock is read again when the run is saved, as the dialog may have been open for
            // a while.
            auto logged = store_->log(run, clock_());
            // On failure the window changes nothing, and the outcome goes back to the dialog with
            // its reason.
            if (logged) {
                reread();
                say(QStringLiteral("Logged run %1 of %2.").arg(logged->id).arg(ToQString(logged->serial)));
                emit registerChanged();
            }
            return logged;
        },
        this);
    logRunDialog_->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and the timer keeps running, so entries_ may be replaced while the
    // dialog is up.
    logRunDialog_->open();
}

void RotorLogWindow::openRegister()
{
    if (registerDialog_)
        registerDialog_->close();
    // The models are asked for at each opening, so the dialog offers those known at that moment.
    registerDialog_ = new RegisterRotorDialog(
        models_(),
        [this](const rotorlog::RegisteredRotor& rotor) {
            auto added = store_->add(rotor);
            if (added) {
                reread();
                // reread() goes back to the serial chosen before, so the new one has to be chosen
                // explicitly.
                choose(ToQString(added->serial));
                // Both texts go into one arg() call: with two calls in a row, a "%2" inside the
                // serial would be taken for the second placeholder.
                say(QStringLiteral("Registered %1, a %2.")
                        .arg(ToQString(added->serial), ToQString(added->model)));
                emit registerChanged();
            }
            return added;
        },
        this);
    registerDialog_->setAttribute(Qt::WA_DeleteOnClose);
    registerDialog_->open();
}

void RotorLogWindow::openRetire()
{
    const rotorstore::RegisterEntry* entry = chosen();
    if (!entry)
        return;
    if (retireDialog_)
        retireDialog_->close();
    retireDialog_ = new QInputDialog(this);
    retireDialog_->setObjectName(QStringLiteral("retireDialog"));
    retireDialog_->setWindowTitle(QStringLiteral("Retire %1").arg(ShownAsOneLine(ToQString(entry->rotor.serial))));
    retireDialog_->setLabelText(QStringLiteral("Why is it taken out of service? No run can be logged on it "
                                               "afterwards, and this cannot be undone."));
    retireDialog_->setOkButtonText(QStringLiteral("Retire"));
    retireDialog_->setAttribute(Qt::WA_DeleteOnClose);
    // The signal comes only when the dialog is accepted; cancelling it retires nothing.
    connect(retireDialog_, &QInputDialog::textValueSelected, this, &RotorLogWindow::retire);
    retireDialog_->open();
}

bool RotorLogWindow::retire(const QString& reason)
{
    const rotorstore::RegisterEntry* entry = chosen();
    if (!entry)
        return false;
    // A copy, because reread() replaces the entries before the serial is named in the message.
    const std::string serial = entry->rotor.serial;
    const rotorstore::Status retired = store_->retire(serial, reason.toStdString());
    // Rereads after a refusal too, so the window shows the register as the store has it now;
    // registerChanged() is emitted only when the retirement went through.
    reread();
    say(retired ? QStringLiteral("Retired %1.").arg(ToQString(serial)) : ToQString(retired.error().reason));
    if (retired)
        emit registerChanged();
    return retired.ok();
}

bool RotorLogWindow::printLogbook()
{
    const rotorstore::RegisterEntry* entry = chosen();
    if (!entry)
        return false;
    const QString path = desktop_.saveFileName(this, QStringLiteral("Print logbook"),
                                               LogbookFileName(entry->rotor.serial),
                                               QStringLiteral("PDF files (*.pdf)"));
    // An empty path means that no file was chosen: nothing is written and nothing is said.
    if (path.isEmpty())
        return false;
    QString problem;
    if (!WriteLogbookPdf(path, *entry, log_, LocalTimeText(clock_()), &problem)) {
        say(QStringLiteral("Could not write %1: %2").arg(path, problem));
        return false;
    }
    say(QStringLiteral("Logbook of %1 written to %2").arg(ToQString(entry->rotor.serial), path));
    return true;
}

void RotorLogWindow::openRules()
{
    const rotorstore::RegisterEntry* entry = chosen();
    if (!entry)
        return;
    if (rulesDialog_)
        rulesDialog_->close();
    // Serial and model are copied into the callback, which may run after a poll has replaced the
    // entries.
    const std::string serial = entry->rotor.serial;
    const std::string model = entry->rotor.model;
    // The dialog starts from the rules in force and from whose they are: the serial's own if it
    // has any, otherwise the model's.
    rulesDialog_ = new LifeRulesDialog(
        ShownAsOneLine(ToQString(model)), ShownAsOneLine(ToQString(serial)),
        entry->ownRules ? LifeRulesDialog::Whose::Serial : LifeRulesDialog::Whose::Model, entry->rules,
        [this, serial, model](LifeRulesDialog::Whose whose, const rotorlog::LifeRules& rules) {
            // The answer decides how far the rules reach: saved for the model they are set under
            // its name, saved for the serial under that serial alone.
            const rotorstore::Status saved = whose == LifeRulesDialog::Whose::Model
                                                 ? store_->setModelRules(model, rules)
                                                 : store_->setSerialRules(serial, rules);
            if (saved) {
                reread();
                say(whose == LifeRulesDialog::Whose::Model
                        ? QStringLiteral("Life rules set for every %1.").arg(ToQString(model))
                        : QStringLiteral("Life rules set for serial %1 alone.").arg(ToQString(serial)));
                emit registerChanged();
            }
            return saved;
        },
        this);
    rulesDialog_->setAttribute(Qt::WA_DeleteOnClose);
    rulesDialog_->open();
}

void RotorLogWindow::openInspected()
{
    const rotorstore::RegisterEntry* entry = chosen();
    if (!entry)
        return;
    if (inspectionDialog_)
        inspectionDialog_->close();
    inspectionDialog_ = new QInputDialog(this);
    inspectionDialog_->setObjectName(QStringLiteral("inspectionDialog"));
    inspectionDialog_->setWindowTitle(
        QStringLiteral("Inspection of %1").arg(ShownAsOneLine(ToQString(entry->rotor.serial))));
    inspectionDialog_->setLabelText(QStringLiteral("The day it was inspected (year-month-day); the inspection "
                                                   "rules count from it:"));
    // Today, as the desktop's calendar has it.
    const rotorlog::Instant now = clock_();
    // The offset is added before the day is taken: at an offset of two hours ahead, 23:30 on 31
    // May becomes 01:30 on 1 June, and June 1 is offered. The clock is read once, so that day and
    // offset belong to the same instant.
    inspectionDialog_->setTextValue(ToQString(rotorlog::DateText(rotorlog::DayOf(now + LocalOffsetAt(now)))));
    inspectionDialog_->setOkButtonText(QStringLiteral("Record"));
    inspectionDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(inspectionDialog_, &QInputDialog::textValueSelected, this, &RotorLogWindow::inspected);
    inspectionDialog_->open();
}

bool RotorLogWindow::inspected(const QString& day)
{
    const rotorstore::RegisterEntry* entry = chosen();
    if (!entry)
        return false;
    const std::string serial = entry->rotor.serial;
    // Blanks around the day are ignored. A text that does not parse ends here with a hint, before
    // the store is touched.
    const std::optional<rotorlog::Date> on = rotorlog::ParseDate(day.trimmed().toStdString());
    if (!on) {
        say(QStringLiteral("Give the day of the inspection as year-month-day, like 2026-06-01."));
        return false;
    }
    rotorstore::Inspection inspection;
    inspection.on = *on;
    // The inspection is recorded under the name of the account in use; the dialog does not ask for
    // one.
    inspection.user = AccountUser().toStdString();
    const rotorstore::Status recorded = store_->inspected(serial, inspection, clock_());
    // As in retire(), the reread comes before the message and happens even if the store refused.
    reread();
    say(recorded ? QStringLiteral("Inspection of %1 on %2 recorded.").arg(ToQString(serial), day.trimmed())
                 : ToQString(recorded.error().reason));
    if (recorded)
        emit registerChanged();
    return recorded.ok();
}

void RotorLogWindow::openCorrect()
{
    const int row = runs_->currentRow();
    // The button's state is not relied on: without a serial, a valid row and a cell holding the
    // run's number there is nothing to correct.
    if (!chosen() || row < 0 || row >= runs_->rowCount() || !runs_->item(row, 0))
        return;
    if (correctDialog_)
        correctDialog_->close();
    // The run as the table shows it, so the user sees which one is corrected.
    QStringList shown;
    // Headings and cells are paired by position and empty cells are skipped, which gives a text
    // like "Run: 7; User: ...; Minutes: 60".
    const QStringList columns = RunColumns();
    for (int column = 0; column < runs_->columnCount() && column < columns.size(); ++column)
        if (runs_->item(row, column) && !runs_->item(row, column)->text().isEmpty())
            shown << columns[column] + QStringLiteral(": ") + runs_->item(row, column)->text();
    // The first cell holds the plain number written by RunRows(), so it converts back exactly. The
    // dialog keeps this number, not the row, and rows may shift while it is open.
    const long long runId = runs_->item(row, 0)->text().toLongLong();
    correctDialog_ = new CorrectRunDialog(
        runId, shown.join(QStringLiteral("; ")),
        [this](const rotorlog::Correction& correction) {
            // A real speed above the limit then in force is kept, as what happened, and said.
            std::optional<std::string> warning;
            auto kept = store_->correct(correction, clock_(), &warning);
            if (kept) {
                reread();
                // The warning is appended after the placeholders are filled, so a percent sign in
                // it is left as it is.
                say(QStringLiteral("Run %1 corrected (entry %2).").arg(kept->runId).arg(kept->id) +
                    (warning ? QStringLiteral(" Warning: ") + ToQString(*warning) : QString()));
                emit registerChanged();
            }
            return kept;
        },
        this);
    correctDialog_->setAttribute(Qt::WA_DeleteOnClose);
    correctDialog_->open();
}

} // namespace rotaglen::plannerwindow
