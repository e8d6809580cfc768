#include "tests/windows/WindowTestSupport.h"

namespace rotaglen::testing {
namespace {

using MainWindowKeyboard = MainWindowTest;

TEST_F(MainWindowKeyboard, TabVisitsTheControlsInOrderSkipsOtherAndWraps)
{
    const std::vector<std::string> kOrder{"Text10",   "Text9",    "Command4", "Command9",
                                          "Command1", "Command2", "Command3", "Command6",
                                          "Command8", "Command7", "Combo1"};
    ASSERT_EQ(focusedName(), "Text10");
    std::vector<std::string> forward{focusedName()};
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        press(Qt::Key_Tab);
        forward.push_back(focusedName());
    }
    std::vector<std::string> expected = kOrder;
    expected.push_back("Text10");
    EXPECT_EQ(forward, expected);

    std::vector<std::string> backward{focusedName()};
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        press(Qt::Key_Backtab);
        backward.push_back(focusedName());
    }
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(backward, expected);
}

// Enter presses calculate from an input box or the rotor box, and the focused button otherwise.
TEST_F(MainWindowKeyboard, EnterPressesCalculateFromTheBoxesAndTheFocusedButtonOtherwise)
{
    for (const char* box : {"Text9", "Text10", "Combo1"}) {
        messages.shown.clear();
        control(box)->setFocus();
        press(Qt::Key_Return);
        ASSERT_EQ(messages.shown.size(), 1u) << box;
        EXPECT_EQ(messages.shown[0], kEnterData) << box;
        press(Qt::Key_Enter); // the keypad's Enter too
        EXPECT_EQ(messages.shown.size(), 2u) << box;
    }

    messages.shown.clear();
    typeInto("Text9", "10000");
    control("Command9")->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(text("Text9"), ""); // reset, not calculate
    EXPECT_TRUE(messages.shown.empty());

    control("Command3")->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(text("Label16"), "Sorvall Centrifuges");
    control("Command2")->setFocus();
    press(Qt::Key_Space);
    EXPECT_EQ(text("Label16"), "Beckman Instruments");
}

TEST_F(MainWindowKeyboard, EscapeDoesNothing)
{
    typeInto("Text9", "10000");
    for (const char* name : {"Text9", "Combo1", "Command4"}) {
        control(name)->setFocus();
        press(Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible()) << name;
    }
    EXPECT_EQ(text("Text9"), "10000");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowKeyboard, AltWithTheUnderlinedLetterPressesTheButton)
{
    pressAccessKey(Qt::Key_S);
    EXPECT_EQ(text("Label16"), "Sorvall Centrifuges");
    pressAccessKey(Qt::Key_B);
    EXPECT_EQ(text("Label16"), "Beckman Instruments");

    QTest::keyClicks(control("Text10"), "10000");
    pressAccessKey(Qt::Key_C);
    EXPECT_EQ(text("Label18"), "7998");
    pressAccessKey(Qt::Key_R);
    EXPECT_EQ(text("Label18"), "");
    EXPECT_EQ(text("Text10"), "");

    pressAccessKey(Qt::Key_A);
    EXPECT_EQ(VisibleWindows("Form2").size(), 1u);
    Activate(*window);
    pressAccessKey(Qt::Key_H);
    EXPECT_EQ(VisibleWindows("Form3").size(), 1u);
    Activate(*window);
    pressAccessKey(Qt::Key_W);
    EXPECT_EQ(VisibleWindows("Form5").size(), 1u);
    Activate(*window);

    pressAccessKey(Qt::Key_Q);
    EXPECT_FALSE(window->isVisible());
}

// The Other button is disabled, so its letter does nothing at all: it types nothing either.
TEST_F(MainWindowKeyboard, AltOWhileOtherIsDisabledDoesNothing)
{
    pressAccessKey(Qt::Key_O);
    control("Combo1")->setFocus();
    pressAccessKey(Qt::Key_O);
    control("Text9")->setFocus();
    pressAccessKey(Qt::Key_O);
    EXPECT_EQ(text("Text9"), "");
    EXPECT_EQ(text("Label16"), "Beckman Instruments");
    EXPECT_EQ(text("Combo1"), "Type 100Ti");
    EXPECT_EQ(text("Text10"), "");
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace rotaglen::testing
