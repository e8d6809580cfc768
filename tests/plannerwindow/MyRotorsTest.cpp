#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>

#include "planner/PlannerText.h"
#include "plannerwindow/ComparePanel.h"
#include "plannerwindow/ConvertPanel.h"
#include "plannerwindow/FieldBox.h"
#include "plannerwindow/MyRotorDialog.h"
#include "plannerwindow/MyRotors.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/PlannerLines.h"
#include "plannerwindow/RotorPicker.h"
#include "plannerwindow/SpeedInput.h"
#include "tests/plannerwindow/CliRun.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"

namespace rotaglen::plannerwindow::testing {
namespace {

using namespace planner;
using rotorstore::Field;
using rotorstore::MyRotor;
using rotorstore::MyRotorTexts;
using rotorstore::RotorStore;

// The file as it is on the disk, or nothing when there is none: what a refused write must leave.
std::optional<std::string> Bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

MyRotor Own(const char* name, double maxSpeedRpm, double rMaxMm, std::optional<double> rMinMm = {})
{
    MyRotor rotor;
    rotor.name = name;
    rotor.maxSpeedRpm = maxSpeedRpm;
    rotor.rMaxMm = rMaxMm;
    rotor.rMinMm = rMinMm;
    return rotor;
}

// The window over a store of My rotors that the test fills first, through the store itself.
class MyRotorsTest : public PlannerWindowTest {
protected:
    void prepareStore() override
    {
        for (const MyRotor& rotor : startingRotors())
            ASSERT_TRUE(RotorStore().add(rotor)) << rotor.name;
    }
    virtual std::vector<MyRotor> startingRotors() const
    {
        return {Own("Lab Alpha", 20000, 98.5, 40.2), Own("Lab Beta", 15000, 120)};
    }

    std::filesystem::path storePath() const { return RotorStore::DefaultPath(); }

    static void click(QToolButton* button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // The dialog the button opened, as the user sees it.
    MyRotorDialog* openedDialog(QToolButton* button)
    {
        click(button);
        MyRotorDialog* dialog = window->rotorDialog();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            QApplication::setActiveWindow(dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        }
        return dialog;
    }

    static void fill(MyRotorDialog& dialog, const MyRotorTexts& texts)
    {
        const std::pair<Field, const std::string*> fields[] = {
            {Field::Name, &texts.name},       {Field::MaxSpeed, &texts.maxSpeed},
            {Field::MaxRcf, &texts.maxRcf},   {Field::RMax, &texts.rMax},
            {Field::RMin, &texts.rMin},       {Field::RAv, &texts.rAv},
            {Field::Tubes, &texts.tubes},     {Field::Capacity, &texts.capacity},
            {Field::KFactor, &texts.kFactor},
        };
        for (const auto& [field, text] : fields)
            typeInto(*dialog.box(field), *text);
    }

    static void save(MyRotorDialog& dialog)
    {
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton, {}, dialog.saveButton()->rect().center());
    }

    std::vector<std::string> makers() const
    {
        std::vector<std::string> shown;
        for (int i = 0; i < window->chooser()->makerBox()->count(); ++i)
            shown.push_back(window->chooser()->makerBox()->itemText(i).toStdString());
        return shown;
    }

    std::vector<std::string> storedNames() const
    {
        std::vector<std::string> names;
        const auto rotors = RotorStore().rotors();
        EXPECT_TRUE(rotors) << rotors.error().reason;
        if (rotors)
            for (const MyRotor& rotor : *rotors)
                names.push_back(rotor.name);
        return names;
    }

    // Chooses one of My rotors as a user does: its maker, then its row.
    void chooseOwn(const std::string& name)
    {
        RotorChooser& chooser = *window->chooser();
        chooser.searchBox()->clear();
        chooser.makerBox()->setCurrentIndex(chooser.makerBox()->findText(QStringLiteral("My rotors")));
        QAbstractItemModel& list = *chooser.rotorList()->model();
        const QModelIndexList rows =
            list.match(list.index(0, 0), Qt::DisplayRole, QString::fromStdString(name), -1, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << name;
        chooser.rotorList()->setCurrentIndex(rows.front());
        ASSERT_EQ(chooser.rotor().name, name);
    }

    void useReferenceRun(const std::string& rotorName)
    {
        showTab(CompareTab);
        ComparePanel& p = *window->compare();
        if (!p.referenceCheck()->isChecked())
            QTest::mouseClick(p.referenceCheck(), Qt::LeftButton, {},
                              QPoint(4, p.referenceCheck()->height() / 2));
        typeInto(*p.referenceRotorBox()->lineEdit(), rotorName);
        typeInto(*p.referenceMinutesBox(), "60");
        typeInto(*p.referenceSpeed()->box(), "10000");
    }
};

struct BadRotor {
    const char* name;
    MyRotorTexts texts;
    Field field; // the field the refusal is marked at
};

const BadRotor kBadRotors[] = {
    {"NoName", {"", "20000", "", "100", "", "", "", "", ""}, Field::Name},
    {"CatalogueName", {"sw 41ti", "20000", "", "100", "", "", "", "", ""}, Field::Name},
    {"NameAlreadyMine", {" lab ALPHA ", "20000", "", "100", "", "", "", "", ""}, Field::Name},
    {"NoMaxSpeed", {"Lab Gamma", "", "", "100", "", "", "", "", ""}, Field::MaxSpeed},
    {"GroupedMaxSpeed", {"Lab Gamma", "12,000", "", "100", "", "", "", "", ""}, Field::MaxSpeed},
    {"ZeroMaxSpeed", {"Lab Gamma", "0", "", "100", "", "", "", "", ""}, Field::MaxSpeed},
    {"NoRMax", {"Lab Gamma", "20000", "", "", "", "", "", "", ""}, Field::RMax},
    {"NegativeRMax", {"Lab Gamma", "20000", "", "-100", "", "", "", "", ""}, Field::RMax},
    {"MaxRcfAboveSpeedAndRMax", {"Lab Gamma", "20000", "50000", "100", "", "", "", "", ""}, Field::MaxRcf},
    {"RMinAboveRMax", {"Lab Gamma", "20000", "", "100", "120", "", "", "", ""}, Field::RMin},
    {"RAvAboveRMax", {"Lab Gamma", "20000", "", "100", "", "100", "", "", ""}, Field::RAv},
    {"RMinAboveRAv", {"Lab Gamma", "20000", "", "100", "70", "60", "", "", ""}, Field::RMin},
    {"DecimalComma", {"Lab Gamma", "20000", "", "100", "40,5", "", "", "", ""}, Field::RMin},
    {"ZeroCapacity", {"Lab Gamma", "20000", "", "100", "", "", "", "0", ""}, Field::Capacity},
    {"WordForKFactor", {"Lab Gamma", "20000", "", "100", "", "", "", "", "low"}, Field::KFactor},
};

class BadRotorTest : public MyRotorsTest, public ::testing::WithParamInterface<BadRotor> {};

// A refused rotor is marked at the field the refusal names, with the store's own reason, the sign
// and the description a screen reader reads; the dialog stays open and the store is not touched.
TEST_P(BadRotorTest, IsMarkedAtItsFieldAndNothingIsWritten)
{
    const BadRotor& bad = GetParam();
    // What the store says of these texts, found in a store of its own with the same rotors.
    QTemporaryDir otherHome;
    ASSERT_TRUE(otherHome.isValid());
    RotorStore other(std::filesystem::path(otherHome.path().toStdString()) / "rotors.sqlite");
    for (const MyRotor& rotor : startingRotors())
        ASSERT_TRUE(other.add(rotor));
    const auto read = rotorstore::RotorFromTexts(bad.texts);
    const rotorstore::Failure expected = read ? other.add(*read).error() : read.error();
    ASSERT_EQ(expected.field, bad.field) << expected.reason;

    const std::optional<std::string> before = Bytes(storePath());
    MyRotorDialog* dialog = openedDialog(window->chooser()->addButton());
    ASSERT_NE(dialog, nullptr);
    fill(*dialog, bad.texts);
    save(*dialog);

    ASSERT_EQ(window->rotorDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    const QString reason = QString::fromStdString(expected.reason);
    FieldBox& marked = *dialog->box(bad.field);
    EXPECT_EQ(marked.problem(), reason);
    EXPECT_TRUE(marked.note()->isVisible());
    EXPECT_FALSE(marked.actions().isEmpty()) << "no sign in the field";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&marked)->text(QAccessible::Description), reason);
    EXPECT_EQ(QApplication::focusWidget(), &marked);
    for (Field field : rotorstore::kFields) {
        if (field != bad.field) {
            EXPECT_TRUE(dialog->box(field)->problem().isEmpty()) << rotorstore::FieldKey(field);
        }
    }
    EXPECT_FALSE(dialog->note()->isVisible());

    EXPECT_EQ(Bytes(storePath()), before);
    EXPECT_EQ(window->rotors().ofMaker(kMyRotorsMaker).size(), startingRotors().size());
    dialog->reject();
}

INSTANTIATE_TEST_SUITE_P(Texts, BadRotorTest, ::testing::ValuesIn(kBadRotors),
                         [](const auto& info) { return std::string(info.param.name); });

// With no store yet, a refused rotor creates none.
class NoStoreTest : public MyRotorsTest {
protected:
    std::vector<MyRotor> startingRotors() const override { return {}; }
};

TEST_F(NoStoreTest, ARefusedRotorLeavesNoStoreAndNoStoreIsNoProblem)
{
    EXPECT_FALSE(window->chooser()->storeNote()->isVisible());
    EXPECT_EQ(makers(), (std::vector<std::string>{"Beckman Instruments", "Sorvall Centrifuges"}));
    MyRotorDialog* dialog = openedDialog(window->chooser()->addButton());
    ASSERT_NE(dialog, nullptr);
    fill(*dialog, {"Lab Gamma", "20000", "", "100", "150", "", "", "", ""});
    save(*dialog);
    EXPECT_FALSE(dialog->box(Field::RMin)->problem().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(storePath()));
    EXPECT_FALSE(std::filesystem::exists(storePath().parent_path()));
    dialog->reject();
}

// Once the user has tried to save, a mark goes as soon as its field is put right, and the rotor is
// then taken: shown under "My rotors", chosen, with the figures the planner gives for it everywhere.
TEST_F(MyRotorsTest, AGoodRotorIsShownUnderMyRotorsWithThePlannersFigures)
{
    const MyRotorTexts texts{"Lab 6x94", "21000", "", "98.5", "40.2", "69.4", "6 x 94", "564", ""};
    MyRotorDialog* dialog = openedDialog(window->chooser()->addButton());
    ASSERT_NE(dialog, nullptr);
    MyRotorTexts wrong = texts;
    wrong.rMax = "98,5";
    fill(*dialog, wrong);
    save(*dialog);
    ASSERT_FALSE(dialog->box(Field::RMax)->problem().isEmpty());
    typeInto(*dialog->box(Field::RMax), texts.rMax);
    EXPECT_TRUE(dialog->box(Field::RMax)->problem().isEmpty());
    EXPECT_TRUE(dialog->box(Field::RMax)->actions().isEmpty());
    save(*dialog);
    QTRY_VERIFY(!window->rotorDialog());

    const MyRotor expected = *rotorstore::RotorFromTexts(texts);
    const auto stored = RotorStore().rotors();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 3u);
    EXPECT_EQ(stored->back(), expected);

    const Rotor planned = rotorstore::ToPlannerRotor(expected);
    RotorChooser& chooser = *window->chooser();
    EXPECT_EQ(chooser.makerBox()->currentText().toStdString(), kMyRotorsMaker);
    EXPECT_EQ(chooser.rotor().name, "Lab 6x94");
    ASSERT_TRUE(chooser.rotorList()->currentIndex().isValid());
    EXPECT_EQ(chooser.rotorList()->currentIndex().data().toString().toStdString(), "Lab 6x94");
    const RotorTexts& t = planned.texts;
    const std::vector<std::string> specs{t.maxSpeed, t.maxRcf,   t.rMax,     t.rMin,
                                         t.rAv,      t.tubesVol, t.capacity, t.kFactor};
    std::vector<std::string> shown;
    for (QLabel* label : chooser.specLabels())
        shown.push_back(text(label));
    EXPECT_EQ(shown, specs);

    ConvertPanel& convert = *window->convert();
    typeInto(*convert.speedBox(), "15000");
    EXPECT_EQ(text(convert.rcfBox()), WholeText(ConvertSpeed(planned, 15000)->rcfG));
    EXPECT_EQ(text(convert.limits()), LimitsLine(planned));
    typeInto(*convert.speedBox(), "22000");
    EXPECT_EQ(convert.speedBox()->problem().toStdString(), ConvertSpeed(planned, 22000).error().reason);

    showTab(CompareTab);
    QAbstractItemModel& table = *window->compare()->table()->model();
    const QModelIndexList row =
        table.match(table.index(0, ComparePanel::RotorColumn), Qt::DisplayRole, QStringLiteral("Lab 6x94"));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(table.index(row.front().row(), ComparePanel::MakerColumn).data().toString().toStdString(),
              kMyRotorsMaker);
    const Result<Comparison> expectedRows = Compare(window->rotors(), CompareQuery{});
    ASSERT_TRUE(expectedRows);
    const auto own = std::find_if(expectedRows->rows.begin(), expectedRows->rows.end(),
                                  [](const CompareRow& r) { return r.rotor->name == "Lab 6x94"; });
    ASSERT_NE(own, expectedRows->rows.end());
    EXPECT_EQ(table.index(row.front().row(), ComparePanel::RpmColumn).data().toString().toStdString(),
              WholeText(own->speedRpm));
    EXPECT_EQ(table.index(row.front().row(), ComparePanel::KColumn).data().toString().toStdString(),
              KFactorText(own->k->value));
}

// The window's own write is read back once, and the timer then finds nothing new: the list is not
// made again under the user, who keeps the rotor and the figures typed.
TEST_F(MyRotorsTest, TheWindowsOwnWriteShowsOnceAndKeepsTheChoice)
{
    QSignalSpy changes(window->myRotors(), &MyRotors::changed);
    MyRotorDialog* dialog = openedDialog(window->chooser()->addButton());
    ASSERT_NE(dialog, nullptr);
    fill(*dialog, {"Lab Gamma", "30000", "", "90", "", "", "", "", ""});
    save(*dialog);
    QTRY_VERIFY(!window->rotorDialog());
    EXPECT_EQ(changes.count(), 1);
    typeInto(*window->convert()->speedBox(), "25000");
    QSignalSpy rebuilt(window->chooser(), &RotorChooser::rotorChanged);
    for (int poll = 0; poll < 3; ++poll)
        window->myRotors()->poll();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(window->chooser()->rotor().name, "Lab Gamma");
    EXPECT_EQ(text(window->convert()->speedBox()), "25000");
}

// Edit opens with the rotor's figures as the store keeps them; a name already taken is marked at the
// name, and a good change, a new name too, keeps the rotor's place, stays chosen, and the reference
// run that named it follows it.
TEST_F(MyRotorsTest, EditKeepsThePlaceTheChoiceAndTheReference)
{
    useReferenceRun("Lab Alpha");
    chooseOwn("Lab Alpha");
    ASSERT_TRUE(window->chooser()->editButton()->isEnabled());
    MyRotorDialog* dialog = openedDialog(window->chooser()->editButton());
    ASSERT_NE(dialog, nullptr);
    const MyRotorTexts stored = rotorstore::TextsOf(startingRotors().front());
    EXPECT_EQ(dialog->texts().name, stored.name);
    EXPECT_EQ(dialog->texts().maxSpeed, stored.maxSpeed);
    EXPECT_EQ(dialog->texts().rMax, stored.rMax);
    EXPECT_EQ(dialog->texts().rMin, stored.rMin);
    EXPECT_EQ(dialog->texts().kFactor, "");

    const std::optional<std::string> before = Bytes(storePath());
    typeInto(*dialog->box(Field::Name), "lab beta");
    save(*dialog);
    EXPECT_FALSE(dialog->box(Field::Name)->problem().isEmpty());
    EXPECT_EQ(Bytes(storePath()), before);

    typeInto(*dialog->box(Field::Name), "Lab Alpha II");
    typeInto(*dialog->box(Field::MaxSpeed), "18000");
    save(*dialog);
    QTRY_VERIFY(!window->rotorDialog());

    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Lab Alpha II", "Lab Beta"}));
    EXPECT_EQ(window->chooser()->rotor().name, "Lab Alpha II");
    EXPECT_EQ(text(window->chooser()->specLabels()[0]), "18000");
    ComparePanel& p = *window->compare();
    EXPECT_EQ(p.referenceRotorBox()->currentText().toStdString(), "Lab Alpha II");
    EXPECT_TRUE(p.referenceRotorBox()->note()->text().isEmpty());
    ASSERT_TRUE(p.comparison().has_value());
}

// Removing asks first, saying when the rotor is the comparison's reference; declined, nothing goes.
// Confirmed, the rotor goes from the store and the lists, the next one takes its place, and the
// reference run waits for another rotor; with the last one gone, "My rotors" leaves the makers.
TEST_F(MyRotorsTest, RemoveAsksFirstAndTheReferenceWaitsForAnother)
{
    useReferenceRun("Lab Alpha");
    ASSERT_TRUE(window->compare()->comparison().has_value());
    chooseOwn("Lab Alpha");
    const std::optional<std::string> before = Bytes(storePath());
    desktop.answer = false;
    click(window->chooser()->removeButton());
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_NE(desktop.questions.back().find("Lab Alpha"), std::string::npos) << desktop.questions.back();
    EXPECT_NE(desktop.questions.back().find("reference rotor"), std::string::npos)
        << desktop.questions.back();
    EXPECT_EQ(Bytes(storePath()), before);
    EXPECT_EQ(window->chooser()->rotor().name, "Lab Alpha");

    desktop.answer = true;
    click(window->chooser()->removeButton());
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Lab Beta"}));
    EXPECT_EQ(window->chooser()->rotor().name, "Lab Beta");
    EXPECT_EQ(window->rotors().find("Lab Alpha").rotor, nullptr);
    ComparePanel& p = *window->compare();
    EXPECT_FALSE(p.comparison().has_value());
    EXPECT_EQ(p.referenceRotorBox()->currentText().toStdString(), "Lab Alpha");
    EXPECT_TRUE(p.referenceRotorBox()->note()->text().startsWith(QStringLiteral("No rotor of that name")))
        << p.referenceRotorBox()->note()->text().toStdString();

    click(window->chooser()->removeButton());
    EXPECT_TRUE(storedNames().empty());
    EXPECT_EQ(makers(), (std::vector<std::string>{"Beckman Instruments", "Sorvall Centrifuges"}));
    EXPECT_EQ(window->chooser()->rotor().maker, "Beckman Instruments");
    EXPECT_FALSE(window->chooser()->editButton()->isEnabled());
    EXPECT_FALSE(window->chooser()->removeButton()->isEnabled());
    EXPECT_TRUE(window->chooser()->addButton()->isEnabled());
}

// Another program writing the store: rotaglen-cli in a terminal, run for real when the build has it,
// else a store connection of the test's own, which is not the window's.
void AddElsewhere(const MyRotor& rotor)
{
#ifdef ROTAGLEN_CLI
    QProcess cli;
    cli.start(QStringLiteral(ROTAGLEN_CLI),
              {QStringLiteral("rotor"), QStringLiteral("add"), QString::fromStdString(rotor.name),
               QStringLiteral("--max-speed"),
               QString::fromStdString(rotorstore::FigureText(rotor.maxSpeedRpm)), QStringLiteral("--r-max"),
               QString::fromStdString(rotorstore::FigureText(rotor.rMaxMm))});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
#else
    ASSERT_TRUE(RotorStore().add(rotor));
#endif
}

void RemoveElsewhere(const std::string& name)
{
#ifdef ROTAGLEN_CLI
    QProcess cli;
    cli.start(QStringLiteral(ROTAGLEN_CLI),
              {QStringLiteral("rotor"), QStringLiteral("remove"), QString::fromStdString(name)});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
#else
    ASSERT_TRUE(RotorStore().remove(name));
#endif
}

// The list follows the store while the window is open, on the window's own timer, and the user
// keeps the rotor chosen and what was typed; a chosen rotor removed elsewhere gives way to the next.
TEST_F(NoStoreTest, TheListFollowsAnotherProgramsChanges)
{
    chooseRotor("SW 41Ti");
    typeInto(*window->convert()->speedBox(), "30000");
    const std::string rcf = text(window->convert()->rcfBox());
    AddElsewhere(Own("Bench rotor", 15000, 80));
    QTRY_VERIFY_WITH_TIMEOUT(window->rotors().find("Bench rotor").rotor != nullptr,
                             3 * PlannerWindow::kStorePollMs);
    EXPECT_EQ(makers(),
              (std::vector<std::string>{"Beckman Instruments", "Sorvall Centrifuges", "My rotors"}));
    EXPECT_EQ(window->chooser()->rotor().name, "SW 41Ti");
    ASSERT_TRUE(window->chooser()->rotorList()->currentIndex().isValid());
    EXPECT_TRUE(window->chooser()->rotorList()->currentIndex().data().toString().startsWith(
        QStringLiteral("SW 41Ti \u2013")));
    EXPECT_EQ(text(window->chooser()->searchBox()), "SW 41Ti");
    EXPECT_EQ(text(window->convert()->speedBox()), "30000");
    EXPECT_EQ(text(window->convert()->rcfBox()), rcf);

    AddElsewhere(Own("Bench rotor 2", 12000, 70));
    chooseOwn("Bench rotor");
    RemoveElsewhere("Bench rotor");
    window->myRotors()->poll();
    EXPECT_EQ(window->rotors().find("Bench rotor").rotor, nullptr);
    EXPECT_EQ(window->chooser()->rotor().name, "Bench rotor 2");
    EXPECT_EQ(text(window->chooser()->specLabels()[0]), "12000");
}

// A k factor not known (Lab Beta gives no R min, as H-400 does not, and a job at an RCF keeps
// them) sorts after every known one when ascending and before them when descending, as a
// spreadsheet sorts its empty cells; the known ones are in order between.
TEST_F(MyRotorsTest, AFigureNotKnownSortsAfterTheKnownOnesAscendingAndBeforeThemDescending)
{
    showTab(CompareTab);
    typeInto(*window->compare()->rcfBox(), "1000");
    QTableView& table = *window->compare()->table();
    QHeaderView& header = *table.horizontalHeader();
    const int k = ComparePanel::KColumn;
    for (const bool ascending : {true, false}) {
        QTest::mouseClick(
            header.viewport(), Qt::LeftButton, {},
            QPoint(header.sectionViewportPosition(k) + header.sectionSize(k) / 2, header.height() / 2));
        ASSERT_EQ(header.sortIndicatorOrder(), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        std::vector<std::string> shown;
        for (int row = 0; row < table.model()->rowCount(); ++row)
            shown.push_back(table.model()->index(row, k).data().toString().toStdString());
        const auto firstEmpty = std::find(shown.begin(), shown.end(), std::string());
        ASSERT_NE(firstEmpty, shown.end());
        const auto empties = std::count(shown.begin(), shown.end(), std::string());
        std::vector<double> known;
        for (const std::string& text : shown) {
            if (!text.empty())
                known.push_back(std::stod(text));
        }
        if (ascending) {
            EXPECT_EQ(shown.end() - firstEmpty, empties);
            EXPECT_TRUE(std::is_sorted(known.begin(), known.end()));
        } else {
            EXPECT_EQ(firstEmpty, shown.begin());
            EXPECT_TRUE(std::is_sorted(known.rbegin(), known.rend()));
        }
    }
}

// The window's own write is read back at once; a reading another program's change started on the
// worker thread before it, and ends after it, is older and must not take the written rotor away.
TEST_F(NoStoreTest, AReadingOlderThanTheWindowsOwnWriteDoesNotUndoIt)
{
    AddElsewhere(Own("Bench rotor", 15000, 80));
    window->myRotors()->pollInBackground();
    ASSERT_TRUE(window->myRotors()->add(Own("Lab Gamma", 20000, 90)));
    ASSERT_NE(window->rotors().find("Lab Gamma").rotor, nullptr);
    // The worker's reading of a store this small comes within a few milliseconds.
    QTest::qWait(300);
    EXPECT_NE(window->rotors().find("Lab Gamma").rotor, nullptr);
    EXPECT_NE(window->rotors().find("Bench rotor").rotor, nullptr);
    ASSERT_EQ(window->myRotors()->rotors().size(), 2u);
}

// Compare over the set another program's change made, shown already or first shown after it: its
// rows and the rotors left out are those of that very set, as the planner compares it.
struct CompareAfterChange {
    const char* name;
    bool shownBefore;
};

class CompareAfterChangeTest : public MyRotorsTest, public ::testing::WithParamInterface<CompareAfterChange> {
protected:
    static std::vector<std::string> sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    // The rotors the table shows, and the rotors left out, each as the planner compares the set the
    // window shows; every row a rotor of that set, not of one read before. At an RCF, so that My
    // rotors without an R min, and so without a k factor, are rows too.
    void expectComparisonOfTheSetShown()
    {
        showTab(CompareTab);
        ComparePanel& compare = *window->compare();
        if (compare.rcfBox()->text().isEmpty())
            typeInto(*compare.rcfBox(), "1000");
        ASSERT_TRUE(compare.comparison().has_value());
        CompareQuery query;
        query.rcfG = 1000;
        const Result<Comparison> expected = Compare(window->rotors(), query);
        ASSERT_TRUE(expected);
        std::vector<std::string> expectedRows, expectedLeftOut, shownRows, leftOut;
        for (const CompareRow& row : expected->rows)
            expectedRows.push_back(row.rotor->name);
        for (const LeftOut& out : expected->leftOut)
            expectedLeftOut.push_back(out.rotor->name);
        const QAbstractItemModel& table = *compare.table()->model();
        for (int row = 0; row < table.rowCount(); ++row)
            shownRows.push_back(table.index(row, ComparePanel::RotorColumn).data().toString().toStdString());
        for (const LeftOut& out : compare.comparison()->leftOut)
            leftOut.push_back(out.rotor->name);
        EXPECT_EQ(sorted(shownRows), sorted(expectedRows));
        EXPECT_EQ(sorted(leftOut), sorted(expectedLeftOut));
        const std::span<const Rotor> all = window->rotors().all();
        for (const CompareRow& row : compare.comparison()->rows)
            ASSERT_TRUE(row.rotor >= all.data() && row.rotor < all.data() + all.size()) << row.rotor->name;
    }

    bool shown(const std::string& name) const
    {
        const QAbstractItemModel& table = *window->compare()->table()->model();
        return !table.match(table.index(0, ComparePanel::RotorColumn), Qt::DisplayRole,
                            QString::fromStdString(name), 1, Qt::MatchExactly)
                    .isEmpty();
    }
};

TEST_P(CompareAfterChangeTest, ComparesTheSetAnotherProgramsChangeMade)
{
    if (GetParam().shownBefore)
        expectComparisonOfTheSetShown();
    AddElsewhere(Own("Bench rotor", 15000, 80));
    window->myRotors()->pollInBackground();
    QTRY_VERIFY_WITH_TIMEOUT(window->rotors().find("Bench rotor").rotor != nullptr,
                             3 * PlannerWindow::kStorePollMs);
    expectComparisonOfTheSetShown();
    EXPECT_TRUE(shown("Bench rotor"));

    RemoveElsewhere("Lab Alpha");
    window->myRotors()->pollInBackground();
    QTRY_VERIFY_WITH_TIMEOUT(window->rotors().find("Lab Alpha").rotor == nullptr,
                             3 * PlannerWindow::kStorePollMs);
    expectComparisonOfTheSetShown();
    EXPECT_FALSE(shown("Lab Alpha"));
    EXPECT_TRUE(shown("Lab Beta"));
}

const CompareAfterChange kCompareAfterChange[] = {
    {"ShownBefore", true},
    {"FirstShownAfter", false},
};

INSTANTIATE_TEST_SUITE_P(Compare, CompareAfterChangeTest, ::testing::ValuesIn(kCompareAfterChange),
                         [](const auto& info) { return std::string(info.param.name); });

// The rotor planned for, removed by another program: the window says so above the results, which
// are now another rotor's, and the status line no longer says what was said of the rotor gone. The
// window's own removal is the user's doing and needs no such note.
TEST_F(MyRotorsTest, ARotorRemovedElsewhereIsSaidWhereTheResultWas)
{
    chooseOwn("Lab Alpha");
    typeInto(*window->convert()->speedBox(), "15000");
    window->statusBar()->showMessage(QStringLiteral("Planning for Lab Alpha"));
    RemoveElsewhere("Lab Alpha");
    window->myRotors()->poll();
    ASSERT_EQ(window->chooser()->rotor().name, "Lab Beta");
    QLabel& note = *window->rotorGoneNote();
    EXPECT_TRUE(note.isVisible());
    EXPECT_TRUE(
        note.text().contains(QStringLiteral("Lab Alpha was removed from My rotors by another program")))
        << note.text().toStdString();
    EXPECT_TRUE(note.text().contains(QStringLiteral("Lab Beta"))) << note.text().toStdString();
    EXPECT_FALSE(window->statusBar()->currentMessage().contains(QStringLiteral("Planning for")));
    // The figures shown are the new rotor's.
    EXPECT_EQ(text(window->convert()->limits()), LimitsLine(*window->rotors().find("Lab Beta").rotor));

    chooseRotor("SW 41Ti");
    EXPECT_FALSE(note.isVisible());
    chooseOwn("Lab Beta");
    desktop.answer = true;
    ASSERT_TRUE(window->removeMyRotor());
    EXPECT_FALSE(note.isVisible());
    EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), "Removed Lab Beta from My rotors.");
}

// A rotor of My rotors entered without k factor or R av shows those the planner derives, marked derived,
// beside its own texts; a catalogue rotor whose figures contradict each other shows the one used
// and names the catalogue's; each shows its kind.
TEST_F(MyRotorsTest, TheChooserShowsTheFiguresUsedAndTheKind)
{
    chooseOwn("Lab Alpha");
    const QString used = window->chooser()->figuresUsed()->text();
    EXPECT_TRUE(used.contains(
        QStringLiteral("k factor used: ") +
        QString::fromStdString(KFactorText(KFactorAtMax(*window->rotors().find("Lab Alpha").rotor)->value)) +
        QStringLiteral(", derived")))
        << used.toStdString();
    EXPECT_TRUE(used.contains(QStringLiteral("R av used: 69.35 mm, derived"))) << used.toStdString();
    EXPECT_EQ(text(window->chooser()->kindLabel()), "unknown");

    chooseRotor("Type 50.2Ti");
    const QString typo = window->chooser()->figuresUsed()->text();
    EXPECT_TRUE(typo.contains(QStringLiteral("R av used: 81.15 mm")) &&
                typo.contains(QStringLiteral("catalogue's 71.2 mm set aside")))
        << typo.toStdString();
    EXPECT_EQ(text(window->chooser()->kindLabel()), "fixed-angle");
    chooseRotor("SW 41Ti");
    EXPECT_FALSE(window->chooser()->figuresUsed()->isVisible());
    EXPECT_EQ(text(window->chooser()->kindLabel()), "swinging-bucket");
}

// Names and tubes texts of My rotors may be as long as the store allows (64 characters): the
// window keeps its width, cuts what does not fit and shows it whole in the tooltip.
class LongTextsTest : public MyRotorsTest {
protected:
    static std::string longName() { return "Lab " + std::string(60, 'W'); }
    static std::string longTubes() { return "12 x 1.5 in the blue adapters " + std::string(34, 'M'); }
    std::vector<MyRotor> startingRotors() const override
    {
        MyRotor rotor = Own("", 20000, 98.5, 40.2);
        rotor.name = longName();
        rotor.tubes = longTubes();
        return {rotor};
    }
};

TEST_F(LongTextsTest, AreCutWhereTheyDoNotFitAndWholeInTheTooltip)
{
    chooseRotor("SW 41Ti");
    const int widthBefore = window->minimumSizeHint().width();
    chooseOwn(longName().c_str());
    QLabel* tubes = window->chooser()->specLabels()[5];
    EXPECT_TRUE(tubes->text().endsWith(QChar(0x2026))) << tubes->text().toStdString();
    EXPECT_EQ(tubes->toolTip().toStdString(), longTubes());
    // A long name does not widen the window, which still fits the smallest screen it is made for,
    // 1366 x 768, with its frame.
    EXPECT_LE(window->minimumSizeHint().width(), widthBefore);
    constexpr int kSmallestScreenWidth = 1366;
    const int frameWidth = window->frameGeometry().width() - window->geometry().width();
    EXPECT_LE(window->minimumSizeHint().width() + frameWidth, kSmallestScreenWidth);

    // A text that fits is shown whole, with no tooltip left over from the long one.
    chooseRotor("SW 41Ti");
    EXPECT_EQ(text(tubes), "6 x 13.2");
    EXPECT_TRUE(tubes->toolTip().isEmpty());
}

// An adapter height typed for one rotor stays when another is chosen, and is said beside the
// result, with the rotor it was typed for, and on the run sheet.
TEST_F(PlannerWindowTest, AnAdapterKeptAcrossAChangeOfRotorIsSaidBesideTheResult)
{
    chooseRotor("SW 28");
    ConvertPanel& p = *window->convert();
    typeInto(*p.adapterBox(), "20");
    typeInto(*p.rcfBox(), "500");
    EXPECT_EQ(text(p.adapterNote()), "Radius used less a 20 mm adapter");
    chooseRotor("SW 41Ti");
    EXPECT_TRUE(p.adapterNote()->isVisible());
    EXPECT_EQ(text(p.adapterNote()), "Radius used less a 20 mm adapter (kept from SW 28)");
    bool onSheet = false;
    for (const RunSheet::Section& section : window->runSheet().right)
        for (const auto& [caption, value] : section.rows)
            onSheet = onSheet || (caption == QStringLiteral("Adapter height (mm)") &&
                                  value == QStringLiteral("20, kept from SW 28"));
    EXPECT_TRUE(onSheet);
    typeInto(*p.adapterBox(), "");
    EXPECT_FALSE(p.adapterNote()->isVisible());
}

// At R av, a rotor whose stated R av its radii contradict is converted at the midpoint, said
// beside the result with the catalogue's figure.
TEST_F(PlannerWindowTest, ARAvSetAsideIsNamedBesideTheResult)
{
    chooseRotor("Type 50.2Ti");
    ConvertPanel& p = *window->convert();
    p.radiusBox()->setCurrentIndex(1);
    typeInto(*p.rcfBox(), "100000");
    EXPECT_EQ(text(p.radiusUsed()), "81.15");
    EXPECT_EQ(
        text(p.adapterNote()),
        "R av 81.15 mm is derived, midway between R min and R max; the catalogue's 71.2 mm set aside, which "
        "its radii contradict");
    chooseRotor("SW 41Ti");
    EXPECT_FALSE(p.adapterNote()->isVisible());
}

// Files at the store's place that are no store this program can read.
enum class Unreadable { Garbage, OtherProgramsDatabase, NewerFormat };

struct UnreadableStore {
    const char* name;
    Unreadable kind;
};

const UnreadableStore kUnreadableStores[] = {
    {"Garbage", Unreadable::Garbage},
    {"OtherProgramsDatabase", Unreadable::OtherProgramsDatabase},
    {"NewerFormat", Unreadable::NewerFormat},
};

void RunSql(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class UnreadableStoreTest : public MyRotorsTest, public ::testing::WithParamInterface<UnreadableStore> {
protected:
    void prepareStore() override
    {
        const std::filesystem::path file = storePath();
        std::filesystem::create_directories(file.parent_path());
        switch (GetParam().kind) {
        case Unreadable::Garbage:
            std::ofstream(file, std::ios::binary) << "not a database\n\x01\x02 rotors?";
            break;
        case Unreadable::OtherProgramsDatabase:
            RunSql(file, "CREATE TABLE rotor (name TEXT); INSERT INTO rotor VALUES ('x')");
            break;
        case Unreadable::NewerFormat:
            ASSERT_TRUE(RotorStore().add(Own("Lab Alpha", 20000, 98.5)));
            RunSql(file, ("PRAGMA user_version = " + std::to_string(rotorstore::kStoreFormat + 1)).c_str());
            break;
        }
        bytes = Bytes(file);
        ASSERT_TRUE(bytes.has_value());
    }
    std::optional<std::string> bytes;
};

// The store is said to be unreadable in one line naming the file, beside the rotors and never in a
// box at start-up; the catalogue goes on working; nothing writes to the file, which is byte for byte
// as it was; once the user moves it away, rotors can be added again, to a new store.
TEST_P(UnreadableStoreTest, IsReportedInOneLineAndNeverWritten)
{
    const std::string reason = rotorstore::LoadPlannerRotors(RotorStore()).storeProblem.value().reason;
    EXPECT_NE(reason.find(storePath().string()), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    RotorChooser& chooser = *window->chooser();
    EXPECT_TRUE(chooser.storeNote()->isVisible());
    EXPECT_EQ(chooser.storeNote()->text().toStdString(), reason);
    for (QToolButton* button : {chooser.addButton(), chooser.editButton(), chooser.removeButton()}) {
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        EXPECT_EQ(button->toolTip().toStdString(), reason);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description).toStdString(),
                  reason);
    }
    EXPECT_FALSE(chooser.addAction()->isEnabled()) << "the File menu's entry adds too";
    EXPECT_EQ(makers(), (std::vector<std::string>{"Beckman Instruments", "Sorvall Centrifuges"}));

    chooseRotor("SS-34");
    typeInto(*window->convert()->rcfBox(), "10000");
    EXPECT_EQ(text(window->convert()->speedBox()), "9147");
    for (int poll = 0; poll < 3; ++poll)
        window->myRotors()->poll();
    QTest::qWait(PlannerWindow::kStorePollMs + 200);
    EXPECT_EQ(Bytes(storePath()), bytes);
    EXPECT_EQ(chooser.storeNote()->text().toStdString(), reason);

    const std::filesystem::path movedAway = storePath().string() + ".broken";
    std::filesystem::rename(storePath(), movedAway);
    window->myRotors()->poll();
    EXPECT_FALSE(chooser.storeNote()->isVisible());
    EXPECT_TRUE(chooser.addButton()->isEnabled());
    MyRotorDialog* dialog = openedDialog(chooser.addButton());
    ASSERT_NE(dialog, nullptr);
    fill(*dialog, {"Lab Gamma", "20000", "", "100", "", "", "", "", ""});
    save(*dialog);
    QTRY_VERIFY(!window->rotorDialog());
    EXPECT_EQ(storedNames(), std::vector<std::string>{"Lab Gamma"});
    EXPECT_EQ(Bytes(movedAway), bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableStoreTest, ::testing::ValuesIn(kUnreadableStores),
                         [](const auto& info) { return std::string(info.param.name); });

// The dialog's fields are called by their captions, reached by their access keys, and Tab goes
// through them in the order they are read, then to the buttons.
TEST_F(MyRotorsTest, TheDialogsFieldsAreNamedReachedByKeyAndInOrder)
{
    MyRotorDialog* dialog = openedDialog(window->chooser()->addButton());
    ASSERT_NE(dialog, nullptr);
    const std::tuple<Field, const char*, Qt::Key> fields[] = {
        {Field::Name, "Name", Qt::Key_N},
        {Field::MaxSpeed, "Max speed (rpm)", Qt::Key_P},
        {Field::MaxRcf, "Max RCF (x g)", Qt::Key_R},
        {Field::RMax, "R max (mm)", Qt::Key_X},
        {Field::RMin, "R min (mm)", Qt::Key_I},
        {Field::RAv, "R av (mm)", Qt::Key_V},
        {Field::Tubes, "Tubes", Qt::Key_T},
        {Field::Capacity, "Capacity (ml)", Qt::Key_C},
        {Field::KFactor, "k factor", Qt::Key_K},
    };
    for (const auto& [field, name, key] : fields) {
        SCOPED_TRACE(name);
        FieldBox* box = dialog->box(field);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name).toStdString(), name);
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
    dialog->box(Field::Name)->setFocus();
    for (std::size_t i = 1; i < std::size(fields); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog->box(std::get<0>(fields[i])));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->kindBox());
    // The kind has no box of its own: asking for one gives none, not whatever lies past the boxes.
    EXPECT_EQ(dialog->box(Field::Kind), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->saveButton());
    // Qt on Linux gives a combo box's current text as its accessible name and its caption by relation.
    EXPECT_EQ(dialog->kindBox()->accessibleName().toStdString(), "Kind");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->kindBox());
    dialog->reject();
}

// The kind decides what a rotor is offered for (nobody pellets in a vertical rotor): an edit keeps
// the one the rotor has unless the user picks another, and an add keeps the one picked. The box
// offers the words rotaglen-cli rotor add --kind takes, and only those.
class MyRotorKindTest : public MyRotorsTest {
protected:
    std::vector<MyRotor> startingRotors() const override
    {
        MyRotor vertical = Own("Lab Vertical", 50000, 80, 60);
        vertical.kind = RotorKind::Vertical;
        return {vertical};
    }
    static void pick(MyRotorDialog& dialog, RotorKind kind)
    {
        QComboBox* box = dialog.kindBox();
        box->setFocus();
        while (box->currentText().toStdString() != RotorKindName(kind) &&
               box->currentIndex() + 1 < box->count())
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText().toStdString(), RotorKindName(kind));
    }
    RotorKind storedKind(const char* name) const
    {
        const auto rotor = RotorStore().named(name);
        EXPECT_TRUE(rotor.ok() && rotor->has_value()) << name;
        return rotor.ok() && rotor->has_value() ? (*rotor)->kind : RotorKind::Unknown;
    }
};

TEST_F(MyRotorKindTest, TheDialogKeepsTheRotorsKindOrTheOnePicked)
{
    chooseOwn("Lab Vertical");
    MyRotorDialog* dialog = openedDialog(window->chooser()->editButton());
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> offered;
    for (int i = 0; i < dialog->kindBox()->count(); ++i) {
        offered.push_back(dialog->kindBox()->itemText(i).toStdString());
        EXPECT_TRUE(RotorKindFromName(offered.back()).has_value()) << offered.back();
    }
    EXPECT_EQ(offered.size(), std::size(kRotorKinds));
    EXPECT_EQ(dialog->kindBox()->currentText().toStdString(), "vertical");
    typeInto(*dialog->box(Field::MaxSpeed), "45000");
    save(*dialog);
    QTRY_VERIFY(!window->rotorDialog());
    EXPECT_EQ(storedKind("Lab Vertical"), RotorKind::Vertical) << "an edit of the speed keeps the kind";
    EXPECT_EQ(text(window->chooser()->kindLabel()), "vertical");

    dialog = openedDialog(window->chooser()->editButton());
    ASSERT_NE(dialog, nullptr);
    pick(*dialog, RotorKind::NearVertical);
    save(*dialog);
    QTRY_VERIFY(!window->rotorDialog());
    EXPECT_EQ(storedKind("Lab Vertical"), RotorKind::NearVertical);

    dialog = openedDialog(window->chooser()->addButton());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->kindBox()->currentText().toStdString(), "unknown") << "a new rotor's kind is not known";
    fill(*dialog, MyRotorTexts{"Lab Bucket", "20000", "", "150", "", "", "", "", ""});
    pick(*dialog, RotorKind::SwingingBucket);
    save(*dialog);
    QTRY_VERIFY(!window->rotorDialog());
    EXPECT_EQ(storedKind("Lab Bucket"), RotorKind::SwingingBucket);
}

// A store with rows written by hand that fail the checks: the window lists the good rotors and
// says, as rotaglen-cli does and in its words, which rows were left out and why.
class LeftOutRowsTest : public MyRotorsTest {
protected:
    void prepareStore() override
    {
        MyRotorsTest::prepareStore();
        // The first name turns the line it is shown in right to left; seven rows, two more than
        // are named one by one.
        RunSql(storePath(),
               "INSERT INTO rotor (name, folded_name, max_speed_rpm, r_max_mm) VALUES "
               "('Bad \u202e1', 'x1', -1, 50), ('Bad 2', 'bad2', -1, 50), ('Bad 3', 'bad3', -1, 50), "
               "('Bad 4', 'bad4', -1, 50), ('Bad 5', 'bad5', -1, 50), ('Bad 6', 'bad6', -1, 50), "
               "('Bad 7', 'bad7', -1, 50)");
    }
};

TEST_F(LeftOutRowsTest, TheWindowSaysWhichRowsAreLeftOutAsTheCliDoes)
{
    RotorChooser& chooser = *window->chooser();
    EXPECT_EQ(window->rotors().ofMaker(kMyRotorsMaker).size(), startingRotors().size());
    ASSERT_TRUE(chooser.storeNote()->isVisible());
    const QStringList shown = chooser.storeNote()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), 6);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("rotor 3 \"Bad \ufffd1\" in the store is left out")))
        << shown[0].toStdString();
    EXPECT_FALSE(chooser.storeNote()->text().contains(QChar(0x202E)));

    // What rotaglen-cli says before a comparison over every rotor, the window's list too.
    const CliRun cli =
        RunCli(QStringList{QStringLiteral("compare"), QStringLiteral("--rcf"), QStringLiteral("1000")});
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    QStringList said = QString::fromStdString(cli.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(said.size(), shown.size()) << cli.err;
    for (qsizetype i = 1; i < said.size(); ++i)
        EXPECT_EQ(QStringLiteral("rotaglen-cli: ") + shown[i], said[i]);
    EXPECT_EQ(shown.back().toStdString(), "2 more rows of the store are left out as well");
    EXPECT_TRUE(chooser.addButton()->isEnabled()) << "rows left out leave the store writable";

    // Once they are gone, so is the note.
    for (const char* name : {"Bad 2", "Bad 3", "Bad 4", "Bad 5", "Bad 6", "Bad 7"})
        ASSERT_TRUE(RotorStore().remove(name)) << name;
    RunSql(storePath(), "DELETE FROM rotor WHERE folded_name = 'x1'");
    window->myRotors()->poll();
    EXPECT_FALSE(chooser.storeNote()->isVisible());
}

// A store that exists is read once the first frame is drawn, not before; then its rotors come.
class ReadAfterFirstFrameTest : public MyRotorsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataHome.isValid());
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        prepareStore();
        window = std::make_unique<PlannerWindow>(RotorStore(), desktop,
                                                 PlannerWindow::StoreReading::AfterFirstFrame);
    }
};

TEST_F(ReadAfterFirstFrameTest, TheStoreIsReadJustAfterTheFirstFrame)
{
    EXPECT_FALSE(window->myRotors()->hasBeenRead());
    EXPECT_TRUE(window->rotors().ofMaker(kMyRotorsMaker).empty());
    window->show();
    QTRY_VERIFY(window->myRotors()->hasBeenRead());
    EXPECT_EQ(window->rotors().ofMaker(kMyRotorsMaker).size(), startingRotors().size());
    EXPECT_EQ(makers().back(), kMyRotorsMaker);
}

} // namespace
} // namespace rotaglen::plannerwindow::testing
