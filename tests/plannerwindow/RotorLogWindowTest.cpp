/*
 * Runs the Rotor log window and the planner window against a register that tests fill by writing
 * to it directly. A fixture subclass overrides prepareStore to make the starting store, SetUp
 * fixes the window's clock at kNow, and log() opens the window to be driven. Tests then type into
 * dialogs and click their buttons, and check the result twice: in the window's tables and texts,
 * and through a newly made RotorRegister that knows nothing of the window. What a test writes to
 * the store behind an open window shows only after poll(), so the order is write, poll, then
 * choose. The printed logbook is read back with command-line PDF tools, and the register's status
 * is also compared with what rotaglen-cli tells.
 */
#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>

#include "plannerwindow/ConvertPanel.h"
#include "plannerwindow/CorrectRunDialog.h"
#include "plannerwindow/FieldBox.h"
#include "plannerwindow/LifeRulesDialog.h"
#include "plannerwindow/LogRunDialog.h"
#include "plannerwindow/RegisterRotorDialog.h"
#include "plannerwindow/RotorLogWindow.h"
#include "planner/Conversions.h"
#include "planner/PlannerText.h"
#include "rotorstore/RotorRegister.h"
#include "tests/plannerwindow/CliRun.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"

// The Rotor log window over a real store in a temporary data folder, at a fixed time: it shows what
// the register's core works out for the same store, logs runs through the store's checks, prints a
// serial's logbook, and a serial chosen in the planner holds the tabs to its limits. Every life rule
// here is written for the test, as a lab would enter one from its rotor's manual.
namespace rotaglen::plannerwindow::testing {
namespace {

using namespace std::chrono;
using namespace rotorlog;

Date D(int y, unsigned m, unsigned d) { return sys_days(year{y} / month{m} / day{d}); }
// Noon on 2026-06-01. Both the window's clock and the direct store calls use it, so a date that is
// past or future for one is so for the other.
const Instant kNow = Instant(D(2026, 6, 1)) + hours(12);

// A store made before the window opens: one serial of SW 41Ti, its rules and its runs.
struct StoreCase {
    // Also the test's name suffix, so it must be unique among the cases and hold only characters
    // GoogleTest takes in a name.
    const char* name;
    LifeRules rules;
    // How many runs of ARun are logged, from index 0 up; the runs table must later show as many
    // rows.
    int runs = 0;
    bool retiredByPeople = false;
    StatusWord word; // what the core makes of it, said here so that the case is the store it names
    bool warned = false;
    // GoogleTest finds this by argument lookup and prints the case's name in a failure instead of
    // the struct's raw bytes.
    friend void PrintTo(const StoreCase& c, std::ostream* out) { *out << c.name; }
};

// Makes the run of index i without logging it. Runs start 90 minutes apart from 48 hours before
// kNow and last 60, so they never overlap: index 0 starts on 2026-05-30 at 12:00, index 1 at
// 13:30. Index 32 would start at kNow itself and higher ones after it, so a longer log must set
// its own times.
LoggedRun ARun(const std::string& serial, int i, double rpm = 30000)
{
    LoggedRun run;
    run.serial = serial;
    run.at = kNow - hours(48) + minutes(90 * i);
    run.user = "ada";
    run.rpm = rpm;
    run.minutes = 60;
    run.note = "run " + std::to_string(i + 1) + " of the test";
    return run;
}

// Gives a rotor that is not yet in the store. Tests that need another model change it before
// add(). The day it was made matters to rules counted in years: at kNow it is about 6.4 years old.
RegisteredRotor Serial(const std::string& serial)
{
    RegisteredRotor rotor;
    rotor.serial = serial;
    rotor.model = "SW 41Ti";
    rotor.made = D(2020, 1, 1);
    rotor.name = "cold room 2";
    return rotor;
}

// The order matters: rules are set before the runs, so the runs are logged under them, and
// retirement comes last, because a retired serial takes no more runs. An ASSERT here ends only
// this function, not the test that called it.
void MakeStore(const StoreCase& c)
{
    rotorstore::RotorRegister store;
    ASSERT_TRUE(store.add(Serial("R1")));
    // A case without rules leaves the model with none set, rather than setting an empty set of
    // them.
    if (!c.rules.empty()) {
        ASSERT_TRUE(store.setModelRules("SW 41Ti", c.rules));
    }
    for (int i = 0; i < c.runs; ++i) {
        const auto logged = store.log(ARun("R1", i), kNow);
        ASSERT_TRUE(logged) << logged.error().reason;
    }
    if (c.retiredByPeople) {
        ASSERT_TRUE(store.retire("R1", "dropped while loading"));
    }
}

// Lets a case name only the limits it needs; whatever the callback leaves alone stays unset, and
// an unset limit does not hold the rotor.
LifeRules Rules(std::function<void(LifeRules&)> set)
{
    LifeRules rules;
    set(rules);
    return rules;
}

// Each case stops just at the edge of its rule. 9 runs of 10 is 90 percent, still in service but
// warned; 5 runs reach the derating step at 5; 3 of 3 retire the rotor; 4 runs make an inspection
// due when one is wanted every 4. One run fewer in the last three of these would leave the rotor
// in service and fail the case's stated word.
const StoreCase kStores[] = {
    {"Fresh", {}, 0, false, StatusWord::InService, false},
    {"NinetyPercent", Rules([](LifeRules& r) { r.maxRuns = 10; }), 9, false, StatusWord::InService, true},
    {"Derated", Rules([](LifeRules& r) { r.derating = {{5, 36000}}; }), 5, false, StatusWord::Derated, false},
    {"RetiredByRule", Rules([](LifeRules& r) { r.maxRuns = 3; }), 3, false, StatusWord::Retired, false},
    {"RetiredByPeople", {}, 1, true, StatusWord::Retired, false},
    {"InspectionDue", Rules([](LifeRules& r) { r.inspectEveryRuns = 4; }), 4, false, StatusWord::InspectionDue, true},
};

class RotorLogTest : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the window whose clock is set next comes from it.
        PlannerWindowTest::SetUp();
        // Set before any test opens the log, so that presets such as today's date and the refusal
        // of future times follow kNow and not the machine's clock.
        window->setClock([] { return kNow; });
    }
    RotorLogWindow& log()
    {
        RotorLogWindow* opened = window->openRotorLog();
        EXPECT_NE(opened, nullptr);
        return *opened;
    }
    // Counts a serial's runs in the store through a register of its own, so a run that reached
    // only the window's table is not counted. Voided runs are included, as they stay in the log. A
    // failed read gives -1, which no expected count can equal.
    static long long RunsLogged(const std::string& serial)
    {
        rotorstore::LogQuery query;
        query.serial = serial;
        const auto read = rotorstore::RotorRegister().runs(query);
        EXPECT_TRUE(read) << read.error().reason;
        return read ? static_cast<long long>(read->runs.size()) : -1;
    }
    // Finds the column by its header text, so tests don't depend on the order of columns. A cell
    // without an item reads as empty, and so does a row that isn't there; a column that isn't
    // there is a test failure of its own, so a renamed header can't pass for an empty cell.
    static std::string Cell(const QTableWidget& table, int row, const QString& column)
    {
        for (int c = 0; c < table.columnCount(); ++c)
            if (table.horizontalHeaderItem(c)->text() == column)
                return table.item(row, c) ? table.item(row, c)->text().toStdString() : std::string();
        ADD_FAILURE() << "no column " << column.toStdString();
        return {};
    }
};

class RotorLogStores : public RotorLogTest, public ::testing::WithParamInterface<StoreCase> {
protected:
    // GetParam is already usable during SetUp, so the store can be built from the case before the
    // test body runs.
    void prepareStore() override { MakeStore(GetParam()); }
};

TEST_P(RotorLogStores, TheStatusShownIsTheCoresForTheSameStore)
{
    // The core is asked first, and its answer is the yardstick for the window below; the test
    // works out no status itself.
    const auto core = rotorstore::RotorRegister().show("R1", kNow);
    ASSERT_TRUE(core) << core.error().reason;
    const SerialStatus& status = core->status;
    // Stops the test if the case's rules and runs don't make the state its name claims. Without
    // this, window and core could agree on the wrong state and the case would still pass.
    ASSERT_EQ(status.word, GetParam().word);
    ASSERT_EQ(!status.warnings.empty(), GetParam().warned);

    RotorLogWindow& shown = log();
    const QTableWidget& table = *shown.registerTable();
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(Cell(table, 0, QStringLiteral("Serial")), "R1");
    EXPECT_EQ(Cell(table, 0, QStringLiteral("Status")), StatusWordText(status.word));
    EXPECT_EQ(Cell(table, 0, QStringLiteral("Runs used")), std::to_string(status.runs));
    // runsLeft has no value when no rule limits the runs, and the window must then say so in
    // words, not show 0 or an empty cell.
    EXPECT_EQ(Cell(table, 0, QStringLiteral("Runs left")),
              status.runsLeft ? std::to_string(*status.runsLeft) : std::string("no limit"));
    const std::string details = shown.details()->text().toStdString();
    EXPECT_NE(details.find("Max speed in force: " + RpmText(status.maxSpeedInForce) + " rpm"), std::string::npos)
        << details;
    if (status.retired) {
        EXPECT_NE(details.find(status.retiredBecause), std::string::npos) << details;
    }
    // Each warning is looked for inside the text, because the window may show several together.
    // The loop checks nothing when there are none, so that case needs its own test for an empty
    // text.
    const std::string warnings = shown.warnings()->text().toStdString();
    for (const std::string& warning : status.warnings)
        EXPECT_NE(warnings.find(warning), std::string::npos) << warnings;
    if (status.warnings.empty()) {
        EXPECT_EQ(warnings, "");
    }
    // The test has chosen no serial, so the window must have picked its only one by itself for
    // these rows to be there.
    EXPECT_EQ(shown.runsTable()->rowCount(), GetParam().runs);

    // The same serial as rotaglen-cli reads it from the same store at the same time.
    qputenv("ROTAGLEN_NOW_EPOCH", QByteArray::number(qint64(duration_cast<seconds>(kNow.time_since_epoch()).count())));
    const CliRun cli = RunCli(QStringList{QStringLiteral("register"), QStringLiteral("show"), QStringLiteral("R1"),
                                          QStringLiteral("--format"), QStringLiteral("json")});
    // Unset before the assertion that follows: a failed ASSERT returns at once and would leave the
    // fixed time in the environment of later tests in this process.
    qunsetenv("ROTAGLEN_NOW_EPOCH");
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    // Output that isn't a JSON object gives an empty object here, whose missing values read as
    // empty strings and 0; the comparison of the serial then fails.
    const QJsonObject told = QJsonDocument::fromJson(QByteArray::fromStdString(cli.out)).object();
    EXPECT_EQ(Cell(table, 0, QStringLiteral("Serial")), told.value(QStringLiteral("serial")).toString().toStdString());
    EXPECT_EQ(Cell(table, 0, QStringLiteral("Status")), told.value(QStringLiteral("status")).toString().toStdString());
    EXPECT_EQ(Cell(table, 0, QStringLiteral("Runs used")), std::to_string(told.value(QStringLiteral("runs")).toInt()));
    // Only a number can be compared. With no limit this is skipped, and the cell's "no limit" has
    // been checked against the core's answer above.
    if (told.value(QStringLiteral("runs_left")).isDouble()) {
        EXPECT_EQ(Cell(table, 0, QStringLiteral("Runs left")),
                  std::to_string(told.value(QStringLiteral("runs_left")).toInt()));
    }
    EXPECT_NE(details.find("Max speed in force: " +
                           std::to_string(told.value(QStringLiteral("max_speed_in_force")).toInt()) + " rpm"),
              std::string::npos)
        << details;
    // The CLI gives its warnings as one string joined by "; ". Skipping empty parts makes an empty
    // string give no warnings instead of one empty one, which find would match anywhere.
    const QString toldWarnings = told.value(QStringLiteral("warnings")).toString();
    for (const QString& warning : toldWarnings.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        EXPECT_NE(warnings.find(warning.toStdString()), std::string::npos) << warnings;
    // A rotor people retired is offered no run, rule or retirement; one retired by a rule is still
    // offered them, the log refusing a run and saying which rule, and its rules may be corrected.
    EXPECT_EQ(shown.retireButton()->isEnabled(), !GetParam().retiredByPeople);
    EXPECT_EQ(shown.logButton()->isEnabled(), !GetParam().retiredByPeople);
    // Holds for all six cases: a retired rotor's history can still be printed.
    EXPECT_TRUE(shown.printButton()->isEnabled());
}

// The name function puts the case's name in the test's name in place of its index, so a failure or
// a filter reads as Derated and not as 2.
INSTANTIATE_TEST_SUITE_P(Stores, RotorLogStores, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

// The starting store most tests below count from: R1 with two runs used of the ten its model's
// rule allows. The rule belongs to SW 41Ti, so it also holds any other serial of that model a test
// adds.
class RotorLogWithSerial : public RotorLogTest {
protected:
    void prepareStore() override
    {
        rotorstore::RotorRegister store;
        ASSERT_TRUE(store.add(Serial("R1")));
        ASSERT_TRUE(store.setModelRules("SW 41Ti", Rules([](LifeRules& r) { r.maxRuns = 10; })));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(store.log(ARun("R1", i), kNow));
    }
};

TEST_F(RotorLogWithSerial, ARunLoggedThroughTheDialogAddsOneRunAndARefusedOneNone)
{
    RotorLogWindow& shown = log();
    // Chosen in lower case on purpose: the window must find R1 whatever the case typed.
    ASSERT_TRUE(shown.choose(QStringLiteral("r1")));
    shown.openLogRun();
    LogRunDialog* dialog = shown.logRunDialog();
    ASSERT_NE(dialog, nullptr);
    // When is now, and who the account's user, unless the user says otherwise.
    EXPECT_EQ(TypedInstant(dialog->box(LogInput::At)->text()), kNow);
    EXPECT_EQ(dialog->box(LogInput::User)->text(), AccountUser());

    struct Refused {
        const char* rpm;
        const char* minutes;
        // Left empty to keep the time already in the box, so that a row is wrong in one thing
        // only.
        const char* at;
        LogInput marked;
    };
    const Refused refused[] = {
        {"50000", "60", "", LogInput::Rpm},           // above SW 41Ti's 41000 rpm: the core's check
        {"30000", "1,5", "", LogInput::Minutes},      // not a number as the boxes read them
        {"30000", "60", "2026-06-02 09:00", LogInput::At}, // in the future at the clock's time
        {"30000", "60", "yesterday", LogInput::At},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(std::string(r.rpm) + " / " + r.minutes + " / " + r.at);
        typeInto(*dialog->box(LogInput::Rpm), r.rpm);
        typeInto(*dialog->box(LogInput::Minutes), r.minutes);
        if (*r.at)
            typeInto(*dialog->box(LogInput::At), r.at);
        // A click on the real button goes through the dialog's own reading of its boxes as well as
        // the store's checks, and either may refuse.
        QTest::mouseClick(dialog->logButton(), Qt::LeftButton);
        // Read from the store, so a refusal shown in the dialog after the run had been written
        // would still be caught.
        EXPECT_EQ(RunsLogged("R1"), 2);
        ASSERT_EQ(shown.logRunDialog(), dialog) << "the dialog stays open";
        EXPECT_FALSE(dialog->box(r.marked)->problem().isEmpty());
        // Puts back a good time, two hours before kNow, after each refusal. Otherwise the bad time
        // would stay in the box and the next row could be refused for that instead of its own
        // fault.
        typeInto(*dialog->box(LogInput::At), "2026-06-01 10:00Z");
    }
    // The time is still the 10:00Z the loop left, so a 45 minute run ends before noon and is the
    // latest of the serial's three, which puts it in row 2.
    typeInto(*dialog->box(LogInput::Rpm), "30000");
    typeInto(*dialog->box(LogInput::Minutes), "45");
    typeInto(*dialog->box(LogInput::Note), "pellet of lysate");
    QTest::mouseClick(dialog->logButton(), Qt::LeftButton);
    EXPECT_EQ(RunsLogged("R1"), 3);
    EXPECT_EQ(shown.runsTable()->rowCount(), 3);
    EXPECT_EQ(Cell(*shown.runsTable(), 2, QStringLiteral("Note")), "pellet of lysate");
    EXPECT_EQ(Cell(*shown.runsTable(), 2, QStringLiteral("Minutes")), "45");
    EXPECT_EQ(Cell(*shown.registerTable(), 0, QStringLiteral("Runs used")), "3");
}

TEST_F(RotorLogWithSerial, ARotorIsRegisteredThroughTheDialogAndARefusalMarksItsBox)
{
    RotorLogWindow& shown = log();
    shown.openRegister();
    RegisterRotorDialog* dialog = shown.registerDialog();
    ASSERT_NE(dialog, nullptr);
    typeInto(*dialog->box(LogInput::Serial), "R 1"); // folds to R1, registered already
    dialog->modelBox()->setCurrentText(QStringLiteral("SW 41Ti"));
    // There is no 30 February. Serial and date are both wrong at the first click, but only the
    // date's mark is checked; once the date is mended, the second click must mark the serial.
    typeInto(*dialog->box(LogInput::Made), "2024-02-30");
    QTest::mouseClick(dialog->registerButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->box(LogInput::Made)->problem().isEmpty());
    typeInto(*dialog->box(LogInput::Made), "2024-02-28");
    QTest::mouseClick(dialog->registerButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->box(LogInput::Serial)->problem().isEmpty());
    typeInto(*dialog->box(LogInput::Serial), "R2");
    dialog->modelBox()->setCurrentText(QStringLiteral("Type 99 Zz"));
    QTest::mouseClick(dialog->registerButton(), Qt::LeftButton);
    // An unknown model is told of in a note by the model box, and the one row left in the register
    // shows that none of the three refused clicks registered anything.
    EXPECT_TRUE(dialog->modelNote()->isVisible());
    EXPECT_EQ(shown.registerTable()->rowCount(), 1);
    // Typed without its space and capitals, yet the register must show the catalogue's own
    // spelling, "SW 41Ti", or the model's rules and the planner's serial choice could miss the
    // rotor.
    dialog->modelBox()->setCurrentText(QStringLiteral("sw41ti"));
    QTest::mouseClick(dialog->registerButton(), Qt::LeftButton);
    ASSERT_EQ(shown.registerTable()->rowCount(), 2);
    EXPECT_EQ(Cell(*shown.registerTable(), 1, QStringLiteral("Serial")), "R2");
    EXPECT_EQ(Cell(*shown.registerTable(), 1, QStringLiteral("Model")), "SW 41Ti");
}

TEST_F(RotorLogWithSerial, TheLogbookHoldsTheSerialItsRulesAndEveryRunAndCorrection)
{
    // Asserted, not skipped: without the tool nothing below could be read, and the test must not
    // seem to pass.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils) is needed to read the logbook";
    rotorstore::RotorRegister store;
    // A serial a PDF's title must escape: its brackets and backslash would end or break the string.
    RegisteredRotor odd = Serial("A(1)\\x");
    ASSERT_TRUE(store.add(odd));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(store.log(ARun("A(1)\\x", i), kNow));
    // A note that reads as markup is printed as typed, not laid out.
    LoggedRun marked = ARun("A(1)\\x", 3);
    marked.note = "<b>lysate</b> & <i>buffer";
    ASSERT_TRUE(store.log(marked, kNow));
    Correction correction;
    // The run just logged is the last in the list: it was written last and, at index 3, also
    // starts later than the others in the store. Its id is what ties the correction to it.
    correction.runId = store.runs()->runs.back().id;
    correction.at = kNow;
    correction.user = "bea";
    correction.reason = "logged on the wrong rotor";
    correction.voids = true;
    ASSERT_TRUE(store.correct(correction, kNow));

    RotorLogWindow& shown = log();
    // Makes the window read the store again, so that the serial added above is there to be chosen.
    shown.poll();
    ASSERT_TRUE(shown.choose(QStringLiteral("A(1)\\x")));
    QTemporaryDir folder;
    // The path printLogbook will write to, in place of one picked by a user. The folder is removed
    // when it goes out of scope, so it must outlive the tools that read the file.
    desktop.nextFile = folder.filePath(QStringLiteral("logbook.pdf"));
    ASSERT_TRUE(shown.printLogbook()) << shown.said()->text().toStdString();

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {desktop.nextFile, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Text in a table cell may break over lines, so runs of white space become one blank before
    // phrases are looked for.
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    const std::string all = text.toStdString();
    EXPECT_NE(all.find("Logbook of rotor serial A(1)\\x"), std::string::npos) << all;
    EXPECT_NE(all.find("cold room 2"), std::string::npos) << all;
    // Only the note is wanted from ARun, so the serial passed is of no matter.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(all.find(*ARun("", i).note), std::string::npos) << i << all;
    EXPECT_NE(all.find("<b>lysate</b> & <i>buffer"), std::string::npos) << all;
    EXPECT_NE(all.find("logged on the wrong rotor"), std::string::npos) << all;
    EXPECT_NE(all.find("voided"), std::string::npos) << all;
    // The fixture set this rule for the model, not for this serial, and the logbook must still
    // print it as one that holds here.
    EXPECT_NE(all.find("The rules for SW 41Ti: retire after 10 runs"), std::string::npos) << all;

    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {desktop.nextFile});
    ASSERT_TRUE(pdfinfo.waitForFinished(30000));
    // The pattern is escaped once for C++ and once for the regular expression, and matches the
    // title A(1)\x up to the end of its line, so a title cut short or with stray escapes fails.
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Logbook of rotor serial A\\(1\\)\\\\x\n")))) << info.toStdString();
}

TEST_F(RotorLogWithSerial, LifeRulesSetInTheDialogHoldTheSerialAndARefusedSetChangesNothing)
{
    RotorLogWindow& shown = log();
    ASSERT_TRUE(shown.choose(QStringLiteral("R1")));
    shown.openRules();
    LifeRulesDialog* dialog = shown.rulesDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog->box(LifeRulesDialog::MaxRuns)), "10") << "preset with the rules in force";
    // A count of runs that is no whole number is marked at its box; a lower speed that is not lower
    // than the model's maximum is refused by the store, said beneath, and nothing is kept.
    typeInto(*dialog->box(LifeRulesDialog::MaxRuns), "2.5");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->box(LifeRulesDialog::MaxRuns)->problem().isEmpty());
    typeInto(*dialog->box(LifeRulesDialog::MaxRuns), "8");
    typeInto(*dialog->box(LifeRulesDialog::Derating), "3: 45000");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_EQ(shown.rulesDialog(), dialog);
    EXPECT_TRUE(dialog->note()->isVisible());
    EXPECT_NE(text(dialog->note()).find("45000"), std::string::npos) << text(dialog->note());
    // Still 10 and not the 8 typed beside the refused step: the set is kept whole or not at all.
    EXPECT_EQ(rotorstore::RotorRegister().show("R1", kNow)->rules.maxRuns, 10);
    // Its own rules: derated after its second run, which it has had.
    dialog->whoseBox()->setCurrentIndex(1);
    // Only the derating is typed again. The 8 in the box for runs was never saved, but it is still
    // there and goes in with this save, as the check of maxRuns below expects.
    typeInto(*dialog->box(LifeRulesDialog::Derating), "2: 32000");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const auto kept = rotorstore::RotorRegister().show("R1", kNow);
    ASSERT_TRUE(kept) << kept.error().reason;
    EXPECT_TRUE(kept->ownRules);
    EXPECT_EQ(kept->rules.maxRuns, 8);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as the
    // end of a macro argument.
    EXPECT_EQ(kept->rules.derating, (std::vector<DerateStep>{{2, 32000}}));
    EXPECT_EQ(Cell(*shown.registerTable(), 0, QStringLiteral("Status")), "derated");
    EXPECT_NE(text(shown.rules()).find("The serial's own rules"), std::string::npos) << text(shown.rules());
    EXPECT_NE(text(shown.rules()).find("after 2 runs, no faster than 32000 rpm"), std::string::npos)
        << text(shown.rules());
}

TEST_F(RotorLogWithSerial, ARetiredRotorTakesNoRunAndAnInspectionFreesADueOne)
{
    {
        // The block closes this register before the window is opened, so the window reads a
        // finished store.
        rotorstore::RotorRegister store;
        RegisteredRotor due = Serial("I1");
        // Another model, so that SW 41Ti's ten runs don't apply and the inspection rule is the
        // only one in play.
        due.model = "Type 70Ti";
        ASSERT_TRUE(store.add(due));
        ASSERT_TRUE(store.setSerialRules("I1", Rules([](LifeRules& r) { r.inspectEveryRuns = 1; })));
        ASSERT_TRUE(store.log(ARun("I1", 0), kNow));
    }
    RotorLogWindow& shown = log();
    shown.poll();
    ASSERT_TRUE(shown.choose(QStringLiteral("I1")));
    EXPECT_EQ(Cell(*shown.registerTable(), 1, QStringLiteral("Status")), "inspection due");
    shown.openInspected();
    ASSERT_NE(shown.inspectionDialog(), nullptr);
    EXPECT_EQ(shown.inspectionDialog()->textValue().toStdString(), "2026-06-01");
    // Calls the step behind the dialog directly with a date eight days ahead of the clock; the
    // status is read again below to show that the refusal changed nothing.
    EXPECT_FALSE(shown.inspected(QStringLiteral("2026-06-09"))) << "a day to come";
    EXPECT_EQ(Cell(*shown.registerTable(), 1, QStringLiteral("Status")), "inspection due");
    // The day after the serial's only run, which was on 30 May, so the inspection covers that run
    // and the count towards the next one starts again.
    shown.inspectionDialog()->setTextValue(QStringLiteral("2026-05-31"));
    shown.inspectionDialog()->accept();
    EXPECT_EQ(Cell(*shown.registerTable(), 1, QStringLiteral("Status")), "in service");

    ASSERT_TRUE(shown.choose(QStringLiteral("R1")));
    shown.openRetire();
    ASSERT_NE(shown.retireDialog(), nullptr);
    shown.retireDialog()->setTextValue(QStringLiteral("spun out of balance"));
    shown.retireDialog()->accept();
    EXPECT_EQ(Cell(*shown.registerTable(), 0, QStringLiteral("Status")), "retired");
    EXPECT_NE(text(shown.details()).find("retired by the lab: spun out of balance"), std::string::npos)
        << text(shown.details());
    EXPECT_FALSE(shown.logButton()->isEnabled());
    EXPECT_TRUE(shown.printButton()->isEnabled());
    // Goes round the window's disabled button to show that the refusal is the store's own rule.
    EXPECT_FALSE(rotorstore::RotorRegister().log(ARun("R1", 5), kNow)) << "the store refuses it too";
}

// Another program (rotaglen-cli beside the window, another PC) logs a run and registers a serial:
// the window shows them once it looks at the store, and tells the planner's serial choice.
TEST_F(RotorLogWithSerial, AnotherProgramsChangeIsShownWhenTheStoreIsLookedAt)
{
    RotorLogWindow& shown = log();
    ASSERT_TRUE(shown.choose(QStringLiteral("R1")));
    QSignalSpy told(&shown, &RotorLogWindow::registerChanged);
    // A first look with nothing changed must stay silent; this also shows that the one signal
    // counted later comes from the other program's changes.
    shown.poll();
    EXPECT_EQ(told.count(), 0) << "nothing changed";
    rotorstore::RotorRegister other;
    ASSERT_TRUE(other.log(ARun("R1", 7), kNow));
    ASSERT_TRUE(other.add(Serial("R7")));
    shown.poll();
    // Two changes between looks, a run and a new serial, are told as one.
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(shown.registerTable()->rowCount(), 2);
    EXPECT_EQ(Cell(*shown.registerTable(), 0, QStringLiteral("Runs used")), "3");
    EXPECT_EQ(shown.runsTable()->rowCount(), 3) << "the serial chosen stays chosen";
    chooseRotor("SW 41Ti");
    // The entry for no serial, R1 and R7.
    EXPECT_EQ(window->serialBox()->count(), 3);
}

// A run is corrected by an entry added to the log: a correction without a reason adds nothing, one
// giving the real speed shows the run at it beside what was logged, and a voided run no longer counts.
TEST_F(RotorLogWithSerial, ARunCorrectedThroughTheDialogIsShownAsCorrectedAndNothingIsRemoved)
{
    RotorLogWindow& shown = log();
    ASSERT_TRUE(shown.choose(QStringLiteral("R1")));
    EXPECT_FALSE(shown.correctButton()->isEnabled()) << "no run chosen";
    shown.runsTable()->setCurrentCell(1, 0);
    ASSERT_TRUE(shown.correctButton()->isEnabled());
    // Kept before the correction, to check that the entry added names this run and not another.
    const std::string runId = Cell(*shown.runsTable(), 1, QStringLiteral("Run"));
    shown.openCorrect();
    CorrectRunDialog* dialog = shown.correctDialog();
    ASSERT_NE(dialog, nullptr);
    typeInto(*dialog->box(LogInput::Rpm), "28000");
    QTest::mouseClick(dialog->correctButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->box(LogInput::Reason)->problem().isEmpty()) << "a correction says why";
    EXPECT_EQ(shown.correctionsTable()->rowCount(), 0);
    typeInto(*dialog->box(LogInput::Reason), "the speed set was 28000");
    QTest::mouseClick(dialog->correctButton(), Qt::LeftButton);
    ASSERT_EQ(shown.correctionsTable()->rowCount(), 1);
    EXPECT_EQ(Cell(*shown.correctionsTable(), 0, QStringLiteral("Of run")), runId);
    EXPECT_EQ(Cell(*shown.correctionsTable(), 0, QStringLiteral("Reason")), "the speed set was 28000");
    EXPECT_EQ(Cell(*shown.runsTable(), 1, QStringLiteral("Speed (rpm)")), "28000");
    EXPECT_NE(Cell(*shown.runsTable(), 1, QStringLiteral("Corrected")).find("logged as 30000 rpm"), std::string::npos);
    // 28000 rpm is under SW 41Ti's 41000, so there is nothing to warn of; the next correction goes
    // over it.
    EXPECT_EQ(text(shown.said()).find("Warning"), std::string::npos) << text(shown.said());

    // A real speed above the rotor's limit is kept, as what happened, and the lab is told of it.
    shown.openCorrect();
    dialog = shown.correctDialog();
    ASSERT_NE(dialog, nullptr);
    // The same speed would be refused for a new run, as it is above 41000, but a correction
    // records what already took place.
    typeInto(*dialog->box(LogInput::Rpm), "45000");
    typeInto(*dialog->box(LogInput::Reason), "the panel showed 45000");
    QTest::mouseClick(dialog->correctButton(), Qt::LeftButton);
    ASSERT_EQ(shown.correctionsTable()->rowCount(), 2);
    EXPECT_NE(text(shown.said()).find("Warning: "), std::string::npos) << text(shown.said());
    EXPECT_NE(text(shown.said()).find("45000"), std::string::npos) << text(shown.said());

    // The other run is chosen now, since voiding the one corrected above would mix the two
    // effects.
    shown.runsTable()->setCurrentCell(0, 0);
    shown.openCorrect();
    dialog = shown.correctDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->voidBox()->setChecked(true);
    typeInto(*dialog->box(LogInput::Reason), "logged on the wrong rotor");
    QTest::mouseClick(dialog->correctButton(), Qt::LeftButton);
    EXPECT_EQ(shown.correctionsTable()->rowCount(), 3);
    EXPECT_EQ(shown.runsTable()->rowCount(), 2) << "a voided run stays in the log";
    // Two runs less the voided one. The store's count below stays 2, because voiding changes what
    // counts and not what is kept.
    EXPECT_EQ(Cell(*shown.registerTable(), 0, QStringLiteral("Runs used")), "1");
    EXPECT_EQ(RunsLogged("R1"), 2);
}

// A long log goes on to as many pages as it takes, each headed by the table's columns, and no run
// is left off.
TEST_F(RotorLogWithSerial, ALongLogbookGoesOnToFurtherPagesWithEveryRun)
{
    rotorstore::RotorRegister store;
    RegisteredRotor rotor = Serial("L1");
    rotor.model = "Type 70Ti"; // with no rule, unlike the fixture's SW 41Ti
    ASSERT_TRUE(store.add(rotor));
    constexpr int kRuns = 70;
    for (int i = 0; i < kRuns; ++i) {
        LoggedRun run = ARun("L1", i);
        // ARun's own times would pass kNow long before 70 runs. Starting 200 hours back with 150
        // minutes between starts, the last run begins 27.5 hours before kNow.
        run.at = kNow - hours(200) + minutes(150 * i);
        // Numbers from 1000 to 1069 have the same length, so none is the beginning of another.
        // With 1 to 70, a search for batch 1 would also be met by batch 10.
        run.note = "sample batch " + std::to_string(1000 + i);
        ASSERT_TRUE(store.log(run, kNow));
    }
    RotorLogWindow& shown = log();
    shown.poll();
    ASSERT_TRUE(shown.choose(QStringLiteral("L1")));
    QTemporaryDir folder;
    desktop.nextFile = folder.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(shown.printLogbook()) << shown.said()->text().toStdString();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {desktop.nextFile, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // pdftotext ends a page with a form feed, so the piece after the last one is empty and is
    // dropped.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    // A caption or a note may wrap within its cell.
    const auto flattened = [](QString words) {
        return words.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    };
    for (const QString& page : pages) {
        // Only pages that carry runs need the column headings; a page with just rules or other
        // text may lack them.
        if (page.contains(QStringLiteral("sample"))) {
            EXPECT_TRUE(flattened(page).contains(QStringLiteral("Speed (rpm)"))) << page.toStdString();
        }
    }
    const QString flat = flattened(text);
    for (int i = 0; i < kRuns; ++i)
        EXPECT_TRUE(flat.contains(QStringLiteral("sample batch %1").arg(1000 + i))) << i;
}

// D1 is past its own derating step, having had one run with a limit of 30000 rpm from the first
// run on, and X9 is retired by the lab. Both are SW 41Ti, so the planner offers them together for
// that model.
class SerialInThePlanner : public RotorLogTest {
protected:
    void prepareStore() override
    {
        rotorstore::RotorRegister store;
        ASSERT_TRUE(store.add(Serial("D1")));
        ASSERT_TRUE(store.setSerialRules("D1", Rules([](LifeRules& r) { r.derating = {{1, 30000}}; })));
        ASSERT_TRUE(store.log(ARun("D1", 0), kNow));
        ASSERT_TRUE(store.add(Serial("X9")));
        ASSERT_TRUE(store.retire("X9", "cracked at the rim"));
    }
    // Chooses by text, so the order of the serials doesn't matter. The model must be chosen first,
    // as the box lists only its serials.
    void chooseSerial(const char* serial)
    {
        QComboBox& box = *window->serialBox();
        const int index = box.findText(QString::fromUtf8(serial));
        ASSERT_GE(index, 0) << serial;
        box.setCurrentIndex(index);
    }
};

TEST_F(SerialInThePlanner, ADeratedSerialCapsConvertsSpeedAndARetiredOneIsRefused)
{
    chooseRotor("SW 41Ti");
    ASSERT_EQ(window->serialBox()->count(), 3); // no serial, D1, X9
    ConvertPanel& convert = *window->convert();
    // Between the two limits: allowed by the model's 41000 but above D1's 30000, so the same typed
    // speed has an answer before the serial is chosen and none after.
    typeInto(*convert.speedBox(), "35000");
    const std::string modelAnswer = text(convert.rcfAtRMax());
    ASSERT_NE(modelAnswer, "");

    chooseSerial("D1");
    EXPECT_EQ(window->plannedRotor().maxSpeedRpm, 30000);
    EXPECT_NE(text(window->serialNote()).find("30000 rpm"), std::string::npos) << text(window->serialNote());
    EXPECT_EQ(text(convert.rcfAtRMax()), "") << "35000 rpm is above the 30000 in force";
    EXPECT_FALSE(convert.speedBox()->problem().isEmpty());
    typeInto(*convert.speedBox(), "30000");
    // The expected figure comes from the catalogue rotor: a serial's limit decides whether a speed
    // is allowed, not what force it gives.
    const auto atThirty = planner::ConvertSpeed(rotor("SW 41Ti"), 30000);
    ASSERT_TRUE(atThirty.ok());
    EXPECT_NE(text(convert.rcfAtRMax()).find(planner::WholeText(atThirty->rcfAtRMaxG)), std::string::npos)
        << text(convert.rcfAtRMax());

    // The run sheet taped to the machine names the serial and the limits it is held to.
    const RunSheet sheet = window->runSheet();
    EXPECT_TRUE(sheet.title.endsWith(QStringLiteral(", serial D1"))) << sheet.title.toStdString();
    ASSERT_FALSE(sheet.left.empty());
    const auto& rows = sheet.left.front().rows;
    const auto limits = std::find_if(rows.begin(), rows.end(),
                                     [](const auto& row) { return row.first == QStringLiteral("Limits in force"); });
    ASSERT_NE(limits, rows.end());
    EXPECT_TRUE(limits->second.startsWith(QStringLiteral("30000 rpm, "))) << limits->second.toStdString();

    chooseSerial("X9");
    EXPECT_FALSE(window->tabs()->isEnabled());
    EXPECT_FALSE(window->tabs()->isVisible()) << "no figure of the model is left in sight";
    EXPECT_NE(text(window->serialNote()).find("cracked at the rim"), std::string::npos) << text(window->serialNote());
    QTemporaryDir folder;
    desktop.nextFile = folder.filePath(QStringLiteral("sheet.pdf"));
    EXPECT_FALSE(window->saveRunSheetAsPdf()) << "no sheet of a run on a retired rotor";
    EXPECT_FALSE(QFile::exists(desktop.nextFile));
    // Entry 0 is no serial: the tabs must come back, along with the model's own limit of 41000
    // rpm.
    window->serialBox()->setCurrentIndex(0);
    EXPECT_TRUE(window->tabs()->isEnabled());
    EXPECT_TRUE(window->tabs()->isVisible());
    EXPECT_FALSE(window->runSheet().title.contains(QStringLiteral("serial")));
    EXPECT_EQ(window->plannedRotor().maxSpeedRpm, 41000);
}

// A window left open over the day a rule of years comes due shows the rotor retired, and the planner
// no longer plans on it, though nothing in the store changed.
TEST_F(SerialInThePlanner, ARuleOfYearsComingDueWhileTheWindowIsOpenIsShown)
{
    // Takes the place of D1's earlier rules as a whole. The derating step goes with them, which is
    // why the status below starts as in service and not derated.
    ASSERT_TRUE(rotorstore::RotorRegister().setSerialRules("D1", Rules([](LifeRules& r) { r.maxYears = 6.5; })));
    Instant now = kNow; // 6.4 years from the day D1 was made
    // Captured by reference, so assigning to now moves the window's clock while it stays open.
    window->setClock([&now] { return now; });
    RotorLogWindow& shown = *window->openRotorLog();
    chooseRotor("SW 41Ti");
    chooseSerial("D1");
    EXPECT_TRUE(window->tabs()->isVisible());
    EXPECT_EQ(Cell(*shown.registerTable(), 0, QStringLiteral("Status")), "in service");
    // 6.5 years from 2020-01-01 is about 2374 days, which ends on 2026-07-02; the clock is moved
    // to that very day.
    now = Instant(D(2026, 7, 2)) + hours(9);
    // The log window and the planner window look at the register separately, so both are polled.
    shown.poll();
    window->pollRegister();
    EXPECT_EQ(Cell(*shown.registerTable(), 0, QStringLiteral("Status")), "retired");
    EXPECT_FALSE(window->tabs()->isVisible());
    EXPECT_NE(text(window->serialNote()).find("its years were up on 2026-07-02"), std::string::npos)
        << text(window->serialNote());
}

// The Rotor log opens from the File menu, and a rotor of the lab's own (My rotors) is registered as
// a catalogue rotor is, its serials then planned for beside it.
class RotorLogWithMyRotor : public RotorLogTest {
protected:
    // Adds a rotor to the lab's own list but no serial to the register, so the first serial the
    // test registers is row 0.
    void prepareStore() override
    {
        const auto rotor = rotorstore::RotorFromTexts({"Lab swing 6", "12000", "", "150", "", "", "", "", ""});
        ASSERT_TRUE(rotor) << rotor.error().reason;
        ASSERT_TRUE(rotorstore::RotorStore().add(*rotor));
    }
};

TEST_F(RotorLogWithMyRotor, OpensFromTheFileMenuAndRegistersARotorOfTheLabsOwn)
{
    QAction* opens = nullptr;
    // Compares the full text with its access key mark and the ellipsis character, so a change to
    // the item's wording fails at the assertion below.
    for (QAction* menu : window->menuBar()->actions())
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == QStringLiteral("Rotor &log\u2026"))
                    opens = item;
    ASSERT_NE(opens, nullptr);
    opens->trigger();
    RotorLogWindow* shown = window->rotorLog();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    shown->openRegister();
    RegisterRotorDialog* dialog = shown->registerDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_GE(dialog->modelBox()->findText(QStringLiteral("Lab swing 6")), 0);
    typeInto(*dialog->box(LogInput::Serial), "LS-1");
    dialog->modelBox()->setCurrentText(QStringLiteral("Lab swing 6"));
    // Only a date of purchase is given, none of making, and that must be enough to register the
    // rotor.
    typeInto(*dialog->box(LogInput::Bought), "2024-09-01");
    QTest::mouseClick(dialog->registerButton(), Qt::LeftButton);
    ASSERT_EQ(shown->registerTable()->rowCount(), 1);
    EXPECT_EQ(Cell(*shown->registerTable(), 0, QStringLiteral("Model")), "Lab swing 6");
    EXPECT_NE(text(shown->details()).find("Bought: 2024-09-01"), std::string::npos) << text(shown->details());
    chooseRotor("Lab swing 6");
    ASSERT_EQ(window->serialBox()->count(), 2);
    EXPECT_EQ(window->serialBox()->itemText(1).toStdString(), "LS-1");
}

// Every access key the Rotor log window and its dialogs show is the only one there with it.
TEST_F(RotorLogWithSerial, AccessKeysAreUniqueInTheWindowAndEachDialog)
{
    RotorLogWindow& shown = log();
    ASSERT_TRUE(shown.choose(QStringLiteral("R1")));
    shown.openLogRun();
    shown.openRegister();
    shown.openRules();
    // A run must be chosen before openCorrect, or there would be no dialog to check.
    shown.runsTable()->setCurrentCell(0, 0);
    shown.openCorrect();
    // Counts the access keys of one window. Labels count only with a buddy, since without one
    // their key does nothing. Child dialogs are found by findChildren too, so widgets of another
    // top window are left out; otherwise a key used once in the log and once in a dialog would
    // look like a clash.
    const auto keys = [](QWidget& top) {
        std::map<QChar, int> count;
        const auto key = [](const QString& text) {
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            // The letter after the first "&", in upper case, so that "&log" and "&Limit" clash.
            // Text with no mark, or with the mark at its very end, gives a null character and is
            // not counted.
            return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
        };
        for (QLabel* label : top.findChildren<QLabel*>())
            if (label->buddy() && label->window() == &top && !key(label->text()).isNull())
                ++count[key(label->text())];
        for (QAbstractButton* button : top.findChildren<QAbstractButton*>())
            if (button->window() == &top && !key(button->text()).isNull())
                ++count[key(button->text())];
        return count;
    };
    for (QWidget* top : std::initializer_list<QWidget*>{&shown, shown.logRunDialog(), shown.registerDialog(),
                                                                    shown.rulesDialog(), shown.correctDialog()}) {
        ASSERT_NE(top, nullptr);
        const auto count = keys(*top);
        // Guards against an empty pass: if the keys were no longer found, the loop below would
        // have nothing to check.
        EXPECT_GE(count.size(), 4u) << top->objectName().toStdString();
        for (const auto& [key, times] : count)
            EXPECT_EQ(times, 1) << top->objectName().toStdString() << " Alt+" << QString(key).toStdString();
    }
}

} // namespace
} // namespace rotaglen::plannerwindow::testing
