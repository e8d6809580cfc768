#include <QScrollBar>
#include <QWheelEvent>

#include <functional>

#include <QSignalSpy>

#include "app/RotorBox.h"
#include "catalogue/RotorCatalogue.h"
#include "tests/windows/WindowTestSupport.h"

namespace rotaglen::testing {
namespace {

const std::vector<std::string> kT890{"90000", "692149", "76.5", "34.2", "55.0", "8 x 12.5", "100", "25.1"};

using MainWindowUse = MainWindowTest;

TEST_F(MainWindowUse, StartsWithBeckmanInstrumentsAndType100TiButNoEntryChosen)
{
    EXPECT_EQ(text("Label15"), "3/7/2026 09:05 AM");
    EXPECT_EQ(text("Label16"), "Beckman Instruments");
    auto* combo = control<QComboBox>("Combo1");
    EXPECT_EQ(combo->currentText(), "Type 100Ti");
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(ListOf(*combo), NamesOf(Manufacturer::BeckmanInstruments));
    EXPECT_EQ(specTexts(), kType100Ti);
    for (const char* name : {"Text9", "Text10", "Label17", "Label18"})
        EXPECT_EQ(text(name), "") << name;
    EXPECT_EQ(focusedName(), "Text10");
    EXPECT_TRUE(messages.shown.empty());
}

// Sorvall, "SS-34" from the list, RCF 10000 and Enter, then a click into the RPM box.
TEST_F(MainWindowUse, TypicalUseFromSorvallToTheNextConversion)
{
    clickOn("Command3");
    EXPECT_EQ(text("Label16"), "Sorvall Centrifuges");
    EXPECT_EQ(text("Combo1"), "T-890");
    EXPECT_EQ(ListOf(*control<QComboBox>("Combo1")), NamesOf(Manufacturer::Sorvall));
    EXPECT_EQ(specTexts(), kT890);

    chooseWithMouse("SS-34");
    EXPECT_EQ(text("Combo1"), "SS-34");
    EXPECT_EQ(text("Label19"), "20500");
    EXPECT_EQ(text("Label20"), "50228");
    EXPECT_EQ(text("Label21"), "107.0");

    typeInto("Text9", "10000");
    press(Qt::Key_Return);
    EXPECT_EQ(text("Text9"), "10000");
    EXPECT_EQ(text("Label18"), "10000");
    EXPECT_EQ(text("Text10"), "9147");
    EXPECT_EQ(text("Label17"), "9147");
    EXPECT_TRUE(messages.shown.empty());

    clickOn("Text10");
    EXPECT_EQ(text("Text10"), "9147");
    EXPECT_EQ(text("Text9"), "");
    EXPECT_EQ(text("Label17"), "");
    EXPECT_EQ(text("Label18"), "");
    EXPECT_EQ(text("Combo1"), "SS-34");
    EXPECT_EQ(text("Label19"), "20500");
}

TEST_F(MainWindowUse, ManufacturerButtonsRefillTheListWithoutDuplicates)
{
    clickOn("Command2");
    clickOn("Command3");
    clickOn("Command2");
    auto* combo = control<QComboBox>("Combo1");
    EXPECT_EQ(ListOf(*combo), NamesOf(Manufacturer::BeckmanInstruments));
    EXPECT_EQ(combo->currentText(), "Type 100Ti");
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(specTexts(), kType100Ti);
}

TEST_F(MainWindowUse, ArrowKeysInTheRotorBoxChooseTheNextEntry)
{
    typeInto("Text9", "5000");
    control("Combo1")->setFocus();
    press(Qt::Key_Down); // no entry was chosen: the first one
    EXPECT_EQ(text("Combo1"), "Type 100Ti");
    EXPECT_EQ(text("Text9"), ""); // the choice empties the calculator
    press(Qt::Key_Down);
    EXPECT_EQ(text("Combo1"), "Type 90Ti");
    EXPECT_EQ(text("Label19"), "90000");
    press(Qt::Key_Up);
    EXPECT_EQ(text("Combo1"), "Type 100Ti");
    EXPECT_EQ(specTexts(), kType100Ti);
}

// Choosing the rotor already shown still runs the choice, which empties the calculator.
TEST_F(MainWindowUse, ChoosingTheShownRotorAgainEmptiesTheCalculator)
{
    typeInto("Text9", "10000");
    press(Qt::Key_Return);
    ASSERT_EQ(text("Text10"), "11182");
    chooseWithMouse("Type 100Ti");
    for (const char* name : {"Text9", "Text10", "Label17", "Label18"})
        EXPECT_EQ(text(name), "") << name;
    EXPECT_EQ(specTexts(), kType100Ti);
}

// Typing a rotor's name is not choosing it: Enter calculates for the rotor shown, and no entry is
// added to the list, whether the field is left by Enter or by the focus moving on.
TEST_F(MainWindowUse, TypingARotorNameNeitherChoosesItNorAddsIt)
{
    auto* combo = control<QComboBox>("Combo1");
    const auto before = ListOf(*combo);
    typeInto("Text9", "10000");
    QLineEdit* field = combo->lineEdit();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "Type 90Ti");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(text("Combo1"), "Type 90Ti");
    EXPECT_EQ(specTexts(), kType100Ti);
    EXPECT_EQ(text("Text9"), "10000");
    EXPECT_EQ(text("Text10"), "11182"); // calculated with Type 100Ti's radius

    field->selectAll();
    QTest::keyClicks(field, "Type 80Ti");
    press(Qt::Key_Tab);
    EXPECT_NE(focusedName(), "Combo1");
    EXPECT_EQ(specTexts(), kType100Ti);
    EXPECT_EQ(text("Text10"), "11182");

    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "SS-34 new rotor");
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(ListOf(*combo), before);
    EXPECT_TRUE(messages.shown.empty());
}

// The rotor choice is reported for a pick from the list only: never for the program's own refills
// and texts, nor for typing, leaving the field or Enter in it.
TEST_F(MainWindowUse, OnlyAPickFromTheListReportsARotorChoice)
{
    auto* combo = control<RotorBox>("Combo1");
    QSignalSpy choices(combo, &RotorBox::chosen);
    clickOn("Command3");
    clickOn("Command2");
    pressAccessKey(Qt::Key_S);
    QLineEdit* field = combo->lineEdit();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "T-890");
    QTest::keyClick(field, Qt::Key_Return);
    press(Qt::Key_Tab);
    EXPECT_EQ(choices.count(), 0);

    chooseWithMouse("SS-34");
    EXPECT_EQ(choices.count(), 1);
    combo->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(choices.count(), 2);
    EXPECT_EQ(text("Combo1"), "SM-24 (outer)"); // the entry after SS-34
    EXPECT_EQ(text("Label19"), "20500");
    EXPECT_EQ(text("Label20"), "51965");
}

// A refill leaves no entry chosen. The list must then open as a freshly filled one does, at its
// top with the rotor shown in view, not scrolled to where the previous list was left.
struct Refill {
    const char* name;
    const char* before; // the button whose list is opened and scrolled to its end
    const char* refill; // the button pressed next
    const char* shown;  // the rotor shown after the refill
};

class RotorListAfterRefill : public MainWindowTest, public ::testing::WithParamInterface<Refill> {};

TEST_P(RotorListAfterRefill, OpensWithTheShownRotorInViewAsAFreshListDoes)
{
    const Refill& refill = GetParam();
    auto* combo = control<QComboBox>("Combo1");
    QAbstractItemView* list = combo->view();
    const auto openList = [&] {
        combo->showPopup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    };

    clickOn(refill.refill);
    openList();
    const int freshScroll = list->verticalScrollBar()->value();
    combo->hidePopup();

    // The user picks the last entry of the other list, which scrolls that list to its end.
    clickOn(refill.before);
    chooseWithMouse(combo->itemText(combo->count() - 1));
    openList();
    ASSERT_GT(list->verticalScrollBar()->value(), freshScroll) << "the list is long enough to scroll";
    combo->hidePopup();

    clickOn(refill.refill);
    ASSERT_EQ(text("Combo1"), refill.shown);
    openList();
    EXPECT_EQ(list->verticalScrollBar()->value(), freshScroll);
    const int row = combo->findText(QString::fromLatin1(refill.shown), Qt::MatchExactly);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0))))
        << refill.shown << " is out of view";
    combo->hidePopup();
}

const Refill kRefills[] = {
    {"SorvallAfterBeckman", "Command2", "Command3", "T-890"},
    {"BeckmanAfterSorvall", "Command3", "Command2", "Type 100Ti"},
    {"BeckmanAgain", "Command2", "Command2", "Type 100Ti"},
    {"SorvallAgain", "Command3", "Command3", "T-890"},
};
INSTANTIATE_TEST_SUITE_P(Lists, RotorListAfterRefill, ::testing::ValuesIn(kRefills),
                         [](const ::testing::TestParamInfo<Refill>& info) { return info.param.name; });

TEST_F(MainWindowUse, TypingALetterCompletesNothing)
{
    QLineEdit* field = control<QComboBox>("Combo1")->lineEdit();
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, "S");
    EXPECT_EQ(field->text(), "S");
}

TEST_F(MainWindowUse, TheWheelOverTheRotorBoxChangesNothing)
{
    auto* combo = control<QComboBox>("Combo1");
    combo->setFocus();
    const QPoint at = combo->rect().center();
    QWheelEvent wheel(at, combo->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentText(), "Type 100Ti");
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(specTexts(), kType100Ti);
}

// A click clears the other box and both results; keyboard focus and the program's own writes
// clear nothing; a click into the box that has the focus clears again.
TEST_F(MainWindowUse, OnlyAMouseClickIntoAnInputBoxClearsTheOthers)
{
    typeInto("Text9", "10000");
    press(Qt::Key_Return);
    ASSERT_EQ(text("Text10"), "11182");

    control("Text10")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Text9");
    for (const auto& [name, expected] :
         {std::pair{"Text9", "10000"}, {"Text10", "11182"}, {"Label17", "11182"}, {"Label18", "10000"}})
        EXPECT_EQ(text(name), expected) << name;

    clickOn("Text9"); // already focused
    EXPECT_EQ(text("Text9"), "10000");
    EXPECT_EQ(text("Text10"), "");
    EXPECT_EQ(text("Label17"), "");
    EXPECT_EQ(text("Label18"), "");

    press(Qt::Key_Return);
    ASSERT_EQ(text("Text10"), "11182");
    clickOn("Text9");
    EXPECT_EQ(text("Text10"), "");
}

TEST_F(MainWindowUse, ARightClickOrAPressThatEndsOutsideIsNoClick)
{
    typeInto("Text9", "10000");
    press(Qt::Key_Return);
    QWidget* box = control("Text10");
    QTest::mouseClick(box, Qt::RightButton, {}, box->rect().center());
    QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
    QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().bottomRight() + QPoint(20, 20));
    EXPECT_EQ(text("Text9"), "10000");
    EXPECT_EQ(text("Label18"), "10000");
}

TEST_F(MainWindowUse, ADoubleClickIntoAnInputBoxClearsLikeAClick)
{
    typeInto("Text9", "10000");
    press(Qt::Key_Return);
    QWidget* box = control("Text10");
    // Its second press arrives as a double-click event.
    const QPoint at = box->rect().center();
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    control<QLineEdit>("Text9")->setText("10000");
    QMouseEvent second(QEvent::MouseButtonDblClick, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(box, &second);
    QTest::mouseRelease(box, Qt::LeftButton, {}, at);
    EXPECT_EQ(text("Text9"), "");
    EXPECT_EQ(text("Text10"), "11182");
}

// The warning is shown while the refused values are still in view, and the fields it names are
// emptied once it has been dismissed.
TEST_F(MainWindowUse, AWarningEmptiesItsFieldsAfterItIsDismissed)
{
    std::vector<std::string> whileShown;
    struct Watching final : MessageBox {
        std::function<void(const Message&)> onShow;
        void show(const Message& message) override { onShow(message); }
    } watching;
    watching.onShow = [this, &whileShown](const Message& message) {
        whileShown = {std::string(message.title), text("Text9"), text("Text10"), text("Label17")};
    };
    window = std::make_unique<Form1>(Form1::Services{watching, clock, locale, browser});
    Activate(*window);

    typeInto("Text10", "100001");
    press(Qt::Key_Return);
    EXPECT_EQ(whileShown, (std::vector<std::string>{"RPM", "", "100001", ""}));
    EXPECT_EQ(text("Text10"), "100001");
    EXPECT_EQ(text("Text9"), "");

    // Both boxes filled: a click into the RCF box, then Shift+Tab, which clears nothing, back to
    // the RPM box.
    typeInto("Text9", "900000");
    press(Qt::Key_Backtab);
    ASSERT_EQ(focusedName(), "Text10");
    control<QLineEdit>("Text10")->selectAll();
    QTest::keyClicks(control("Text10"), "50000");
    clickOn("Command4");
    EXPECT_EQ(whileShown, (std::vector<std::string>{"RCF", "900000", "50000", ""}));
    EXPECT_EQ(text("Text9"), "900000");
    EXPECT_EQ(text("Text10"), "");
    EXPECT_EQ(text("Label17"), "");
}

TEST_F(MainWindowUse, ResetEmptiesTheCalculatorAndKeepsTheRotor)
{
    clickOn("Command3");
    typeInto("Text10", "10000");
    clickOn("Command4");
    ASSERT_EQ(text("Label18"), "8545");
    clickOn("Command9");
    for (const char* name : {"Text9", "Text10", "Label17", "Label18"})
        EXPECT_EQ(text(name), "") << name;
    EXPECT_EQ(specTexts(), kT890);
    EXPECT_EQ(text("Combo1"), "T-890");
}

TEST_F(MainWindowUse, CalculateWithNothingTypedAsksForData)
{
    clickOn("Command4");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], kEnterData);
    EXPECT_EQ(specTexts(), kType100Ti);
}

TEST_F(MainWindowUse, QuitClosesTheMainWindow)
{
    clickOn("Command1");
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace rotaglen::testing
