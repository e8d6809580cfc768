#include <QAbstractItemView>
#include <QAccessible>
#include <QCompleter>
#include <QTabBar>
#include <QToolButton>

#include <QTabWidget>
#include <algorithm>
#include <functional>

#include "planner/RotorAnswer.h"
#include "plannerwindow/ChangeRotorPanel.h"
#include "plannerwindow/ComparePanel.h"
#include "plannerwindow/ConvertPanel.h"
#include "plannerwindow/DensityPanel.h"
#include "plannerwindow/ParticleInput.h"
#include "plannerwindow/ParticlesPanel.h"
#include "plannerwindow/PelletingPanel.h"
#include "plannerwindow/RotorPicker.h"
#include "plannerwindow/RotorSearch.h"
#include "plannerwindow/SpeedInput.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"

namespace rotaglen::plannerwindow::testing {
namespace {

using namespace planner;

std::vector<std::string> Listed(const QListView& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.model()->rowCount(); ++i)
        names.push_back(list.model()
                            ->index(i, 0)
                            .data()
                            .toString()
                            .section(QStringLiteral(" \u2013 "), 0, 0)
                            .toStdString());
    return names;
}

std::vector<std::string> Names(const std::vector<const Rotor*>& rotors)
{
    std::vector<std::string> names;
    for (const Rotor* rotor : rotors)
        names.push_back(rotor->name);
    return names;
}

struct Search {
    const char* name;
    const char* typed;
};

const Search kSearches[] = {
    {"PartOfAName", "41ti"}, {"CapitalsAndBlanks", " S W 4 "},
    {"AcrossMakers", "-3"},  {"OneMatch", "sl-50rt"},
    {"NoMatch", "zz"},
};

class SearchTest : public PlannerWindowTest, public ::testing::WithParamInterface<Search> {};

// What the list shows while the user types is the search over the whole catalogue, whatever maker
// is chosen; emptying the box gives back the maker's list.
TEST_P(SearchTest, NarrowsTheListAsTheUserTypes)
{
    RotorChooser& chooser = *window->chooser();
    const std::string maker = chooser.makerBox()->currentText().toStdString();
    QTest::keyClicks(chooser.searchBox(), QString::fromLatin1(GetParam().typed));
    const std::vector<std::string> found = Names(SearchRotors(catalogue(), maker, GetParam().typed));
    EXPECT_EQ(Listed(*chooser.rotorList()), found);
    // The button that empties the box comes with the first text.
    EXPECT_TRUE(chooser.searchBox()->isClearButtonEnabled());
    for (const std::string& name : found) {
        EXPECT_NE(RotorSet::FoldedName(name).find(RotorSet::FoldedName(GetParam().typed)), std::string::npos);
    }
    chooser.searchBox()->clear();
    EXPECT_EQ(Listed(*chooser.rotorList()), Names(catalogue().ofMaker(maker)));
}

INSTANTIATE_TEST_SUITE_P(Typed, SearchTest, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

// A name typed whole, ignoring case and blanks, is the rotor meant, even where a longer name holds
// it: "sw28" and Enter is SW 28, never SW 28.1 listed before it. Every catalogue name, typed as
// users type it (lower case, no blanks) and as the catalogue writes it in lower case.
TEST_F(PlannerWindowTest, ANameTypedWholeAndEnterChoosesThatRotor)
{
    RotorChooser& chooser = *window->chooser();
    for (const Rotor& wanted : catalogue().all()) {
        const std::string compact = RotorSet::FoldedName(wanted.name);
        for (const std::string& typed :
             {compact, QString::fromStdString(wanted.name).toLower().toStdString()}) {
            SCOPED_TRACE(wanted.name + " typed as \"" + typed + "\"");
            chooser.searchBox()->setFocus();
            chooser.searchBox()->clear();
            QTest::keyClicks(chooser.searchBox(), QString::fromStdString(typed));
            QTest::keyClick(chooser.searchBox(), Qt::Key_Return);
            EXPECT_EQ(chooser.rotor().name, wanted.name);
            EXPECT_EQ(chooser.rotor().maker, wanted.maker);
        }
    }
}

TEST_F(PlannerWindowTest, TheWholeNameComesFirstAndTheRestKeepTheirOrder)
{
    const std::vector<std::string> found = Names(SearchRotors(catalogue(), "", "sw 28"));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), "SW 28");
    std::vector<std::string> others;
    for (const Rotor& rotor : catalogue().all())
        if (rotor.name != "SW 28" && RotorSet::FoldedName(rotor.name).find("sw28") != std::string::npos)
            others.push_back(rotor.name);
    EXPECT_EQ(std::vector<std::string>(found.begin() + 1, found.end()), others);
}

TEST_F(PlannerWindowTest, TheChosenRotorsEightTextsStandAsTheCatalogueHasThem)
{
    for (const char* name : {"Type 42.2Ti", "H-400", "SS-34"}) {
        SCOPED_TRACE(name);
        chooseRotor(name);
        const RotorTexts& t = rotor(name).texts;
        const std::vector<std::string> expected{t.maxSpeed, t.maxRcf,   t.rMax,     t.rMin,
                                                t.rAv,      t.tubesVol, t.capacity, t.kFactor};
        std::vector<std::string> shown;
        for (QLabel* label : window->chooser()->specLabels())
            shown.push_back(text(label));
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(window->chooser()->makerBox()->currentText().toStdString(), rotor(name).maker);
    }
}

// The chooser shows every figure of the planner's show answer that people read, under its heading,
// so that a figure the answer gains is in the window as it is in rotaglen-cli and the page.
TEST_F(PlannerWindowTest, TheChooserShowsEveryFigureOfTheShowAnswerUnderItsHeading)
{
    chooseRotor("SW 41Ti");
    const planner::Answer shown = planner::ShowAnswer(rotor("SW 41Ti"));
    std::vector<std::string> expected;
    std::size_t at = 0;
    for (const planner::AnswerColumn& column : shown.columns) {
        if (column.programsOnly || column.key == "rotor" || column.key == "maker" || column.key == "kind")
            continue;
        expected.push_back(column.heading);
        ASSERT_LT(at, window->chooser()->specLabels().size()) << column.key;
        EXPECT_EQ(text(window->chooser()->specLabels()[at++]), shown.cell(0, column.key)->forPrograms())
            << column.key;
    }
    EXPECT_EQ(at, window->chooser()->specLabels().size());
    std::vector<std::string> captions;
    for (QLabel* caption : window->chooser()->findChildren<QLabel*>()) {
        if (caption->buddy())
            captions.push_back(text(caption));
    }
    for (const std::string& heading : expected)
        EXPECT_NE(std::find(captions.begin(), captions.end(), heading), captions.end()) << heading;
}

TEST_F(PlannerWindowTest, TheMakerBoxListsThatMakersRotors)
{
    RotorChooser& chooser = *window->chooser();
    for (int i = 0; i < chooser.makerBox()->count(); ++i) {
        chooser.makerBox()->setCurrentIndex(i);
        EXPECT_EQ(Listed(*chooser.rotorList()),
                  Names(catalogue().ofMaker(chooser.makerBox()->currentText().toStdString())));
    }
    QTest::keyClick(chooser.rotorList(), Qt::Key_End);
    EXPECT_EQ(chooser.rotor().name,
              catalogue().ofMaker(chooser.makerBox()->currentText().toStdString()).back()->name);
}

// Alt with a caption's underlined letter goes to its box; with a tab's, to the tab.
TEST_F(PlannerWindowTest, AccessKeysReachEveryBoxOfTheShownTab)
{
    struct Key {
        Qt::Key letter;
        int tab;
        std::function<QWidget*(PlannerWindow&)> box;
    };
    const Key keys[] = {
        {Qt::Key_S, 0, [](PlannerWindow& w) { return w.chooser()->searchBox(); }},
        {Qt::Key_O, 0, [](PlannerWindow& w) { return w.chooser()->rotorList(); }},
        {Qt::Key_E, 0, [](PlannerWindow& w) { return w.convert()->speedBox(); }},
        {Qt::Key_R, 0, [](PlannerWindow& w) { return w.convert()->rcfBox(); }},
        {Qt::Key_T, 0, [](PlannerWindow& w) { return w.convert()->adapterBox(); }},
        {Qt::Key_T, 1, [](PlannerWindow& w) { return w.changeRotor()->minutesBox(); }},
        {Qt::Key_G, 1, [](PlannerWindow& w) { return w.changeRotor()->toSpeed()->box(); }},
        {Qt::Key_Z, 2, [](PlannerWindow& w) { return w.pelleting()->svedbergBox(); }},
        {Qt::Key_N, 3, [](PlannerWindow& w) { return w.density()->densityBox(); }},
        {Qt::Key_T, 3, [](PlannerWindow& w) { return w.density()->ratedDensityBox(); }},
        {Qt::Key_T, 4, [](PlannerWindow& w) { return w.particles()->particle()->diameterBox(); }},
        {Qt::Key_N, 4, [](PlannerWindow& w) { return w.particles()->particle()->densityBox(); }},
        {Qt::Key_U, 4, [](PlannerWindow& w) { return w.particles()->particle()->mediumBox(); }},
        {Qt::Key_W, 4, [](PlannerWindow& w) { return w.particles()->particle()->temperatureBox(); }},
        {Qt::Key_E, 4, [](PlannerWindow& w) { return w.particles()->speed()->box(); }},
        {Qt::Key_G, 4, [](PlannerWindow& w) { return w.particles()->minutesBox(); }},
        {Qt::Key_G, 2, [](PlannerWindow& w) { return w.pelleting()->sizesBox(); }},
        {Qt::Key_T, 2, [](PlannerWindow& w) { return w.pelleting()->particle()->diameterBox(); }},
        {Qt::Key_C, 6, [](PlannerWindow& w) { return w.compare()->minCapacityBox(); }},
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(QKeySequence(key.letter).toString().toStdString() + " on tab " +
                     std::to_string(key.tab));
        window->chooser()->searchBox()->setFocus();
        showTab(key.tab);
        QTest::keyClick(QApplication::focusWidget(), key.letter, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), key.box(*window));
    }
    const std::pair<Qt::Key, int> tabs[] = {{Qt::Key_H, 1}, {Qt::Key_P, 2}, {Qt::Key_D, 3},
                                            {Qt::Key_L, 4}, {Qt::Key_M, 6}, {Qt::Key_V, 0}};
    for (const auto& [letter, tab] : tabs) {
        QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
        EXPECT_EQ(window->tabs()->currentIndex(), tab);
    }
}

// An access key pressed while the list of names the rotor box offers is open takes the focus away,
// and the keys after it go where the focus went: the list closes, and "7" is the run's time, not a
// seventh character of the rotor's name ("Type 457").
TEST_F(PlannerWindowTest, AnAccessKeyWhileTheNameListIsOpenLeavesTheRotorBox)
{
    showTab(1);
    ChangeRotorPanel& p = *window->changeRotor();
    QLineEdit& rotorBox = *p.fromRotorBox()->lineEdit();
    rotorBox.setFocus();
    QTest::keyClicks(&rotorBox, QStringLiteral("Type 45"));
    QAbstractItemView* names = p.fromRotorBox()->completer()->popup();
    ASSERT_TRUE(QTest::qWaitFor([names] { return names->isVisible(); }));
    // Keys go where the desktop sends them: to the open list while it is open.
    const auto keyboard = [] {
        return QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                 : QApplication::focusWidget();
    };
    QTest::keyClick(keyboard(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), p.minutesBox());
    EXPECT_FALSE(names->isVisible());
    QTest::keyClick(keyboard(), Qt::Key_7);
    EXPECT_EQ(rotorBox.text().toStdString(), "Type 45");
    EXPECT_EQ(text(p.minutesBox()), "7");
}

// Tab goes from the rotor to the button that adds a rotor to My rotors (a catalogue rotor cannot be
// changed, so its other buttons are passed by), to the tabs and on through the boxes in the order
// they are read.
TEST_F(PlannerWindowTest, TabGoesThroughTheChooserThenTheConvertBoxes)
{
    window->chooser()->makerBox()->setFocus();
    ConvertPanel& c = *window->convert();
    c.radiusBox()->setCurrentIndex(3); // the typed radius's box takes the focus only when it is used
    const std::vector<QWidget*> order{window->chooser()->searchBox(),
                                      window->chooser()->rotorList(),
                                      static_cast<QWidget*>(window->chooser()->addButton()),
                                      window->tabs()->tabBar(),
                                      c.radiusBox(),
                                      c.radiusMmBox(),
                                      c.adapterBox(),
                                      c.speedBox(),
                                      c.rcfBox()};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
            << " instead of " << next->metaObject()->className();
    }
}

// Screen readers call each box by its caption and read each figure with its caption.
TEST_F(PlannerWindowTest, EveryBoxIsNamedAndEveryFigureDescribed)
{
    const auto name = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(name(window->convert()->speedBox()), "Speed (rpm)");
    EXPECT_EQ(name(window->convert()->rcfBox()), "RCF (x g)");
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        EXPECT_FALSE(name(box).empty())
            << box->objectName().toStdString() << " " << box->placeholderText().toStdString();
    for (QComboBox* box : window->findChildren<QComboBox*>())
        EXPECT_FALSE(box->accessibleName().isEmpty()) << box->objectName().toStdString();

    chooseRotor("SW 41Ti");
    typeInto(*window->convert()->speedBox(), "30000");
    QLabel* rcfAtRMax = window->convert()->rcfAtRMax();
    QAccessibleInterface* value = QAccessible::queryAccessibleInterface(rcfAtRMax);
    EXPECT_EQ(value->text(QAccessible::Name), rcfAtRMax->text());
    EXPECT_EQ(value->text(QAccessible::Description).toStdString(), "RCF at R max (x g)");
    const auto labelledBy = value->relations(QAccessible::Label);
    ASSERT_EQ(labelledBy.size(), 1);
    EXPECT_EQ(labelledBy.front().first->text(QAccessible::Name).toStdString(), "RCF at R max (x g):");
}

// Figures a user copies into a lab book, in the chooser and on the Convert tab, some shown only for
// some rotors or stores.
const char* const kCopiedFigures[] = {"rotorText0", "rotorText5", "rotorKind", "figuresUsed",
                                      "storeNote",  "radiusUsed", "rcfAtRMax"};

class CopiedFigureTest : public PlannerWindowTest, public ::testing::WithParamInterface<const char*> {};

// Each is selected by a drag across it, whole, ready to be copied.
TEST_P(CopiedFigureTest, ADragAcrossItSelectsItsText)
{
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(GetParam()));
    ASSERT_NE(label, nullptr);
    label->setText(QStringLiteral("8 x 6.5"));
    label->setVisible(true);
    QCoreApplication::processEvents();
    const QPoint from(1, label->height() / 2);
    const QPoint to(label->width() - 1, label->height() / 2);
    QTest::mousePress(label, Qt::LeftButton, {}, from);
    QTest::mouseMove(label, to);
    QTest::mouseRelease(label, Qt::LeftButton, {}, to);

    EXPECT_EQ(label->selectedText().toStdString(), "8 x 6.5");
}

INSTANTIATE_TEST_SUITE_P(Figures, CopiedFigureTest, ::testing::ValuesIn(kCopiedFigures),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace rotaglen::plannerwindow::testing
