#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>

#include <map>
#include <set>

#include "tests/windows/WindowTestSupport.h"

// What a screen reader gets from the windows. It reads them through Qt's accessibility interfaces
// (the AT-SPI bridge on Linux asks these same interfaces for names, descriptions, relations and
// actions), so the tests walk those interfaces. Qt's offscreen platform has no bridge, so no
// accessibility events are sent here; the interfaces answer all the same, which is what a screen
// reader's questions reach.
namespace rotaglen::testing {
namespace {

QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(accessible, nullptr) << (object ? object->objectName().toStdString() : "(null)");
    return accessible;
}

std::string Name(QAccessibleInterface* accessible)
{
    return accessible->text(QAccessible::Name).toStdString();
}

std::string Description(QAccessibleInterface* accessible)
{
    return accessible->text(QAccessible::Description).toStdString();
}

std::string DesignName(QAccessibleInterface* accessible)
{
    QObject* object = accessible->object();
    if (!object)
        return "(no object)";
    const QString name = object->objectName();
    return (name.isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : name).toStdString();
}

// Whether `from` reports `to` in `relation`: Label means "is labelled by", Labelled "labels".
bool Related(QAccessibleInterface* from, QAccessible::Relation relation, QObject* to)
{
    for (const auto& [other, kind] : from->relations(relation)) {
        if (other && other->object() == to && (kind & relation))
            return true;
    }
    return false;
}

// Every interface a screen reader can reach from `root`, depth first, except what is not on the
// screen (the rotor list while it is closed).
void Walk(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& reached)
{
    reached.push_back(root);
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        EXPECT_NE(child, nullptr) << DesignName(root) << " child " << i;
        if (!child || child->state().invisible)
            continue;
        EXPECT_EQ(child->parent(), root)
            << DesignName(child) << " does not lead back to " << DesignName(root);
        Walk(child, reached);
    }
}

std::vector<QAccessibleInterface*> Reachable(QWidget& window)
{
    std::vector<QAccessibleInterface*> reached;
    if (QAccessibleInterface* root = Accessible(&window))
        Walk(root, reached);
    return reached;
}

std::string WithoutAccessKey(QString caption) { return caption.remove(QLatin1Char('&')).toStdString(); }

// A button press through its accessible action is an animated click, like an access key: this
// returns once the button is up again and its handler has run.
void PressThroughAccessibility(QWidget& button)
{
    QAccessibleActionInterface* actions = Accessible(&button)->actionInterface();
    ASSERT_NE(actions, nullptr) << button.objectName().toStdString();
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        << button.objectName().toStdString();
    actions->doAction(QAccessibleActionInterface::pressAction());
    // A button that closes its window may be destroyed while this waits.
    const QPointer<QPushButton> pushButton = qobject_cast<QPushButton*>(&button);
    ASSERT_NE(pushButton, nullptr);
    for (int waited = 0; waited < 2000 && pushButton && pushButton->isDown(); waited += 10)
        QTest::qWait(10);
    ASSERT_TRUE(!pushButton || !pushButton->isDown());
    QCoreApplication::processEvents();
}

// Types into a box the way a screen reader's own text entry does: through the box's editable
// text interface, not with key presses.
void InsertThroughAccessibility(QWidget& box, const QString& text)
{
    QAccessibleEditableTextInterface* editable = Accessible(&box)->editableTextInterface();
    ASSERT_NE(editable, nullptr) << box.objectName().toStdString();
    editable->insertText(0, text);
}

// What each value of the main window is read with: its caption, which labels it.
struct CaptionedValue {
    const char* value;
    const char* caption;     // the label that says what the value is
    const char* captionText; // as read: without the blanks that indent it on screen
    const char* atStart;     // Type 100Ti, inputs and results empty
};

const CaptionedValue kValues[] = {
    {"Label19", "Label2", "max speed (rpm)", "100000"},
    {"Label20", "Label3", "max RCF (g)", "799772"},
    {"Label21", "Label4", "R max (mm)", "71.6"},
    {"Label22", "Label5", "R min (mm)", "39.5"},
    {"Label23", "Label9", "R av (mm)", "55.5"},
    {"Label24", "Label6", "No. tubes,vol (ml)", "8 x 6.5"},
    {"Label25", "Label7", "capacity (ml)", "52"},
    {"Label26", "Label8", "k factor", "15"},
    {"Label17", "Label12", "RPM at RCF:", ""},
    {"Label18", "Label13", "RCF at RPM:", ""},
};

class Accessibility : public MainWindowTest {
protected:
    QAccessibleInterface* accessible(const char* name) { return Accessible(control(name)); }

    // Opens the About, Help and website windows with their buttons; the main window first.
    std::vector<QWidget*> allFourWindows()
    {
        std::vector<QWidget*> windows{window.get()};
        for (const auto& [button, name] : {std::pair{"Command6", "Form2"}, std::pair{"Command8", "Form3"},
                                           std::pair{"Command7", "Form5"}}) {
            Activate(*window);
            clickOn(button);
            const auto open = VisibleWindows(QString::fromLatin1(name));
            EXPECT_EQ(open.size(), 1u) << name;
            if (!open.empty())
                windows.push_back(open.front());
        }
        return windows;
    }

    std::map<std::string, std::string> labelTexts()
    {
        std::map<std::string, std::string> texts;
        for (const QLabel* label : window->findChildren<QLabel*>())
            texts[label->objectName().toStdString()] = label->text().toStdString();
        return texts;
    }

    // Every value's name is its text on screen, and its caption is still attached.
    void expectValuesReadAsShown(const char* when)
    {
        SCOPED_TRACE(when);
        for (const CaptionedValue& row : kValues) {
            SCOPED_TRACE(row.value);
            EXPECT_EQ(Name(accessible(row.value)), text(row.value));
            EXPECT_EQ(Description(accessible(row.value)), row.captionText);
        }
        EXPECT_EQ(Name(accessible("Label16")), text("Label16"));
    }
};

TEST_F(Accessibility, EveryWindowIsNamedByItsTitleInItsRoleAndReachedFromTheApplication)
{
    struct Expected {
        const char* window;
        const char* title;
        QAccessible::Role role;
    };
    const Expected kWindows[] = {
        {"Form1", "Rotaglen 1.0", QAccessible::Window},
        {"Form2", "About", QAccessible::Dialog},
        {"Form3", "Help", QAccessible::Dialog},
        {"Form5", "https://www.example.org/", QAccessible::Dialog},
    };
    const std::vector<QWidget*> windows = allFourWindows();
    ASSERT_EQ(windows.size(), std::size(kWindows));
    QAccessibleInterface* application = Accessible(qApp);
    ASSERT_NE(application, nullptr);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(kWindows[i].window);
        EXPECT_EQ(windows[i]->objectName().toStdString(), kWindows[i].window);
        QAccessibleInterface* accessible = Accessible(windows[i]);
        EXPECT_EQ(Name(accessible), kWindows[i].title);
        EXPECT_EQ(accessible->role(), kWindows[i].role);
        EXPECT_GE(application->indexOfChild(accessible), 0)
            << "a screen reader finds windows from the application";
    }
}

// The walk a screen reader makes through each window: whatever can take the focus has a name, a
// label reads as what it shows, and each value that changes while the calculator is used carries
// what it is.
TEST_F(Accessibility, NoControlOfAnyWindowIsNamelessAndEveryLabelReadsAsShown)
{
    const auto atStart = labelTexts();
    clickOn("Command3");
    chooseWithMouse("SS-34");
    typeInto("Text9", "10000");
    press(Qt::Key_Return);
    const auto afterUse = labelTexts();

    std::set<std::string> values; // the labels whose text the calculator wrote
    for (const auto& [name, shown] : afterUse) {
        if (atStart.at(name) != shown)
            values.insert(name);
    }
    EXPECT_EQ(values, (std::set<std::string>{"Label16", "Label17", "Label18", "Label19", "Label20", "Label21",
                                             "Label22", "Label23", "Label24", "Label25", "Label26"}));

    std::size_t focusable = 0;
    for (QWidget* shown : allFourWindows()) {
        for (QAccessibleInterface* accessible : Reachable(*shown)) {
            SCOPED_TRACE(shown->objectName().toStdString() + "." + DesignName(accessible));
            const QAccessible::State state = accessible->state();
            if (state.focusable) {
                ++focusable;
                EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << "nameless";
            }
            auto* label = qobject_cast<QLabel*>(accessible->object());
            if (!label)
                continue;
            EXPECT_EQ(accessible->role(), QAccessible::StaticText);
            // The raised "2" of the Help window's formula is read as what it means.
            const bool exponent =
                label->objectName() == "Label10" && label->window()->objectName() == "Form3";
            EXPECT_EQ(Name(accessible), exponent ? "squared" : label->text().toStdString());
            if (label->window() == window.get() && values.count(label->objectName().toStdString())) {
                EXPECT_NE(Description(accessible), "") << "a value without its caption";
                // Qt announces a label's new text only while the label has no name of its own.
                EXPECT_TRUE(label->accessibleName().isEmpty()) << "a value whose changes go unannounced";
            }
        }
    }
    // Twelve buttons and boxes in the main window, its rotor box's text field, and four buttons
    // in the others: the walk reached them all.
    EXPECT_EQ(focusable, 12u + 1u + 4u);
}

TEST_F(Accessibility, EachValueIsReadAsShownWithItsCaptionAttached)
{
    for (const CaptionedValue& row : kValues) {
        SCOPED_TRACE(row.value);
        QAccessibleInterface* value = accessible(row.value);
        QAccessibleInterface* caption = accessible(row.caption);
        EXPECT_EQ(Name(value), row.atStart);
        EXPECT_EQ(Description(value), row.captionText);
        EXPECT_TRUE(Related(value, QAccessible::Label, control(row.caption)))
            << "not labelled by its caption";
        EXPECT_TRUE(Related(caption, QAccessible::Labelled, control(row.value)))
            << "its caption labels nothing";
        EXPECT_EQ(Name(caption), row.captionText);
    }
    // An empty result reads as empty: not as its caption, nor as the title of its frame, which is
    // what a label with nothing to show would otherwise be read by.
    EXPECT_EQ(Name(accessible("Label17")), "");
    EXPECT_EQ(Name(accessible("Label18")), "");
}

TEST_F(Accessibility, NamesFollowTheShownTextsThroughCalculationAndAnotherRotor)
{
    expectValuesReadAsShown("at start");
    clickOn("Command3");
    EXPECT_EQ(Name(accessible("Label16")), "Sorvall Centrifuges");
    EXPECT_EQ(Name(accessible("Label19")), "90000");
    chooseWithMouse("SS-34");
    EXPECT_EQ(Name(accessible("Label19")), "20500");
    EXPECT_EQ(Name(accessible("Label20")), "50228");
    EXPECT_EQ(Name(accessible("Label21")), "107.0");
    expectValuesReadAsShown("after choosing SS-34");

    typeInto("Text9", "10000");
    press(Qt::Key_Return);
    EXPECT_EQ(Name(accessible("Label17")), "9147");
    EXPECT_EQ(Name(accessible("Label18")), "10000");
    expectValuesReadAsShown("after calculating");

    clickOn("Text10");
    EXPECT_EQ(Name(accessible("Label17")), "");
    EXPECT_EQ(Name(accessible("Label18")), "");
    expectValuesReadAsShown("after a click into the RPM box");
}

TEST_F(Accessibility, BoxesAreNamedByTheirCaptionsAndTheRotorPartsByTheirTooltips)
{
    const std::pair<const char*, const char*> kBoxes[] = {{"Text10", "Label11"}, {"Text9", "Label10"}};
    for (const auto& [box, caption] : kBoxes) {
        SCOPED_TRACE(box);
        EXPECT_EQ(Name(accessible(box)), control<QLabel>(caption)->text().trimmed().toStdString());
        EXPECT_TRUE(Related(accessible(box), QAccessible::Label, control(caption)));
    }
    EXPECT_EQ(Name(accessible("Text10")), "Input RPM:");
    EXPECT_EQ(Name(accessible("Text9")), "Input RCF:");

    EXPECT_EQ(Description(accessible("Label16")), "manufacturer");
    auto* combo = control<QComboBox>("Combo1");
    QAccessibleInterface* rotorBox = accessible("Combo1");
    EXPECT_EQ(Description(rotorBox), "select rotor");
    EXPECT_EQ(rotorBox->text(QAccessible::Value).toStdString(), "Type 100Ti");
    EXPECT_TRUE(Related(rotorBox, QAccessible::Label, control("Frame4")))
        << "the rotor box's frame, \"Rotor\"";
    EXPECT_EQ(Name(Accessible(combo->lineEdit())), "select rotor");
}

TEST_F(Accessibility, ButtonsAreNamedByTheirCaptionsWithoutTheAmpersandAndPressedByTheirKeys)
{
    for (QWidget* shown : allFourWindows()) {
        for (QPushButton* button : shown->findChildren<QPushButton*>()) {
            SCOPED_TRACE(shown->objectName().toStdString() + "." + button->objectName().toStdString());
            QAccessibleInterface* accessible = Accessible(button);
            EXPECT_EQ(accessible->role(), QAccessible::Button);
            EXPECT_EQ(Name(accessible), WithoutAccessKey(button->text()));
            EXPECT_EQ(Description(accessible), button->toolTip().toStdString());
            QAccessibleActionInterface* actions = accessible->actionInterface();
            ASSERT_NE(actions, nullptr);
            const QKeySequence accessKey = QKeySequence::mnemonic(button->text());
            if (!button->isEnabled()) {
                EXPECT_TRUE(accessible->state().disabled);
                EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
                continue;
            }
            EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            if (!accessKey.isEmpty()) {
                EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                          QStringList{accessKey.toString(QKeySequence::NativeText)});
            }
        }
    }
    EXPECT_EQ(Name(accessible("Command2")), "Beckman ");
    EXPECT_EQ(Name(accessible("Command4")), "calculate");
}

// A blind user's typical use, with the screen reader's actions and text entry where it has them
// and the keys where the user presses keys.
TEST_F(Accessibility, TheCalculatorCanBeWorkedThroughItsAccessibleInterfaces)
{
    PressThroughAccessibility(*control("Command3"));
    EXPECT_EQ(text("Label16"), "Sorvall Centrifuges");

    auto* combo = control<QComboBox>("Combo1");
    QAccessibleActionInterface* rotorActions = accessible("Combo1")->actionInterface();
    ASSERT_NE(rotorActions, nullptr);
    ASSERT_TRUE(rotorActions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    rotorActions->doAction(QAccessibleActionInterface::showMenuAction());
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    EXPECT_EQ(Name(Accessible(list)), "select rotor");
    const int wanted = combo->findText(QStringLiteral("SS-34"));
    ASSERT_GT(wanted, 0);
    for (int presses = 0; presses <= combo->count() && list->currentIndex().row() < wanted; ++presses)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex().row(), wanted);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->window()->isVisible());
    EXPECT_EQ(text("Combo1"), "SS-34");
    EXPECT_EQ(Name(accessible("Label19")), "20500");

    InsertThroughAccessibility(*control("Text9"), QStringLiteral("10000"));
    PressThroughAccessibility(*control("Command4"));
    EXPECT_EQ(Name(accessible("Label17")), "9147");
    EXPECT_EQ(Name(accessible("Label18")), "10000");
    EXPECT_TRUE(messages.shown.empty());

    PressThroughAccessibility(*control("Command9"));
    EXPECT_EQ(Name(accessible("Label17")), "");
    EXPECT_EQ(text("Text9"), "");
}

TEST_F(Accessibility, TheInformationWindowsAreWorkedThroughTheirButtons)
{
    PressThroughAccessibility(*control("Command7"));
    auto open = VisibleWindows(QStringLiteral("Form5"));
    ASSERT_EQ(open.size(), 1u);
    PressThroughAccessibility(*Find<QWidget>(*open.front(), "Command1"));
    EXPECT_TRUE(VisibleWindows(QStringLiteral("Form5")).empty());
    EXPECT_EQ(browser->opened, (std::vector<std::string>{"https://www.example.org/"}));

    for (const auto& [button, name] : {std::pair{"Command6", "Form2"}, std::pair{"Command8", "Form3"}}) {
        SCOPED_TRACE(name);
        PressThroughAccessibility(*control(button));
        open = VisibleWindows(QString::fromLatin1(name));
        ASSERT_EQ(open.size(), 1u);
        PressThroughAccessibility(*Find<QWidget>(*open.front(), "Command1"));
        DestroyClosedWindows();
        EXPECT_TRUE(VisibleWindows(QString::fromLatin1(name)).empty());
    }
}

} // namespace
} // namespace rotaglen::testing
