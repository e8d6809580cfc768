#include <QGroupBox>

#include "infowindows/BuildSettings.h"
#include "tests/windows/WindowTestSupport.h"
#include "windowparts/ProgramIcon.h"
#include "windowparts/Twips.h"

namespace rotaglen::testing {
namespace {

QWidget* OnlyVisible(const char* name)
{
    const auto windows = VisibleWindows(QString::fromLatin1(name));
    EXPECT_EQ(windows.size(), 1u) << name;
    return windows.empty() ? nullptr : windows.front();
}

QImage IconImage(const QWidget& window) { return window.windowIcon().pixmap(32, 32).toImage(); }

// The information windows' labels wrap their text within their boxes.
void ExpectPlacedAndWrapped(QWidget& window, const Placed& placed)
{
    ExpectPlaced(window, placed);
    if (auto* label = window.findChild<QLabel*>(QString::fromLatin1(placed.name))) {
        EXPECT_TRUE(label->wordWrap()) << placed.name;
    }
}

class InfoWindows : public MainWindowTest {
protected:
    QWidget* open(const char* button, const char* name)
    {
        Activate(*window);
        clickOn(button);
        return OnlyVisible(name);
    }
};

struct Opening {
    const char* button;
    const char* window;
    const char* caption;
    QSize clientSize;
    Qt::WindowType type; // a tool window stays out of the task bar
    const char* closer;  // the button that closes it without doing anything else
};

const Opening kOpenings[] = {
    {"Command6", "Form2", "About", TwipsSize(3615, 3270), Qt::Tool, "Command1"},
    {"Command8", "Form3", "Help", TwipsSize(5910, 4575), Qt::Window, "Command1"},
    {"Command7", "Form5", "https://www.example.org/", TwipsSize(2970, 1215), Qt::Window, "Command2"},
};

TEST_F(InfoWindows, EachOpensOnceAsAnIndependentFixedWindowWithCloseOnly)
{
    for (const Opening& opening : kOpenings) {
        SCOPED_TRACE(opening.window);
        QWidget* first = open(opening.button, opening.window);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->parentWidget(), nullptr);
        EXPECT_EQ(first->windowTitle().toStdString(), opening.caption);
        EXPECT_EQ(first->size(), opening.clientSize);
        EXPECT_EQ(first->minimumSize(), first->maximumSize());
        const Qt::WindowFlags flags = first->windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, opening.type);
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(first->testAttribute(Qt::WA_QuitOnClose));
        EXPECT_FALSE(first->isModal());
        EXPECT_EQ(IconImage(*first), IconImage(*window));
        const QPoint offset = first->geometry().center() - first->screen()->availableGeometry().center();
        const QMargins frame = first->windowHandle()->frameMargins();
        EXPECT_LE(std::abs(offset.x()), std::max(frame.left(), frame.right()) + 1);
        EXPECT_LE(std::abs(offset.y()), std::max(frame.top(), frame.bottom()) + 1);

        // A second press brings the open window to the front instead of making another.
        first->move(first->pos() + QPoint(30, 30));
        Activate(*window);
        clickOn(opening.button);
        EXPECT_EQ(OnlyVisible(opening.window), first);
        EXPECT_TRUE(QTest::qWaitForWindowActive(first));
    }
    // All three are open together, and the main window still calculates.
    Activate(*window);
    typeInto("Text9", "10000");
    press(Qt::Key_Return);
    EXPECT_EQ(text("Text10"), "11182");
}

TEST_F(InfoWindows, ClosingDestroysAWindowAndTheNextOpeningMakesItAfresh)
{
    for (const Opening& opening : kOpenings) {
        SCOPED_TRACE(opening.window);
        for (const bool byButton : {true, false}) {
            QPointer<QWidget> shown = open(opening.button, opening.window);
            ASSERT_TRUE(shown);
            if (byButton)
                QTest::mouseClick(Find<QWidget>(*shown, opening.closer), Qt::LeftButton);
            else
                shown->close(); // the title bar's close button
            EXPECT_TRUE(VisibleWindows(QString::fromLatin1(opening.window)).empty());
            // Opened again before the closed one is gone: a new window all the same.
            QWidget* again = open(opening.button, opening.window);
            EXPECT_NE(again, shown.data());
            DestroyClosedWindows();
            EXPECT_TRUE(shown.isNull());
            again->close();
            DestroyClosedWindows();
        }
    }
    EXPECT_TRUE(browser->opened.empty());
}

TEST_F(InfoWindows, EnterOrSpacePressesTheFocusedButtonAndEscapeDoesNothing)
{
    for (const Opening& opening : kOpenings) {
        SCOPED_TRACE(opening.window);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            QWidget* shown = open(opening.button, opening.window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused->objectName(), "Command1"); // OK, or Yes
            QTest::keyClick(focused, Qt::Key_Escape);
            EXPECT_TRUE(shown->isVisible());
            QTest::keyClick(focused, key);
            EXPECT_FALSE(shown->isVisible());
            DestroyClosedWindows();
        }
    }
    // Enter and Space each pressed "Yes" once.
    EXPECT_EQ(browser->opened,
              (std::vector<std::string>{"https://www.example.org/", "https://www.example.org/"}));
}

TEST_F(InfoWindows, WebsiteYesClosesTheWindowFirstThenOpensTheAddress)
{
    QWidget* website = open("Command7", "Form5");
    ASSERT_NE(website, nullptr);
    clickOn("Command9"); // the main window stays usable while it is open
    Activate(*website);
    QTest::mouseClick(Find<QWidget>(*website, "Command1"), Qt::LeftButton);
    ASSERT_EQ(browser->opened, (std::vector<std::string>{std::string(WebsiteAddress)}));
    const auto& visible = browser->visibleWindowsWhenOpened.front();
    EXPECT_EQ(std::count(visible.begin(), visible.end(), "Form5"), 0);
    EXPECT_EQ(std::count(visible.begin(), visible.end(), "Form1"), 1);
}

TEST_F(InfoWindows, WebsiteTabMovesBetweenYesAndNo)
{
    QWidget* website = open("Command7", "Form5");
    ASSERT_TRUE(QTest::qWaitForWindowActive(website));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Command2");
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Command1");
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Command2");
    press(Qt::Key_Return); // No
    EXPECT_FALSE(website->isVisible());
    EXPECT_TRUE(browser->opened.empty());
}

TEST_F(InfoWindows, AboutShowsTheSettingsInItsDesign)
{
    QWidget* about = open("Command6", "Form2");
    ASSERT_NE(about, nullptr);
    const Placed kAbout[] = {
        {"Frame1", "Form2", TwipsBox(120, 0, 3375, 1695), "", ""},
        {"Label3", "Frame1", TwipsBox(810, 240, 1875, 255), "Rotaglen 1.0", ""},
        {"Label1", "Frame1", TwipsBox(120, 510, 3135, 615), AuthorDetails.data(), "authors details"},
        {"Label2", "Frame1", TwipsBox(480, 1185, 2415, 255), "e-mail: rotaglen@example.org", ""},
        {"Label5", "Frame1", TwipsBox(900, 1350, 1680, 195), "www.example.org", ""},
        {"Line1", "Form2", QRect(0, Pixels(1800), Pixels(3600), 1), "", ""},
        {"Label4", "Form2", TwipsBox(210, 1950, 3225, 825), "", "disclaimer"},
        {"Command1", "Form2", TwipsBox(1530, 2820, 615, 375), "OK", ""},
    };
    for (const Placed& placed : kAbout)
        ExpectPlacedAndWrapped(*about, placed);
    EXPECT_TRUE(Find<QLabel>(*about, "Label3")->font().underline());
    EXPECT_EQ(Find<QLabel>(*about, "Label1")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(Find<QLabel>(*about, "Label2")->palette().color(QPalette::WindowText).rgb(), qRgb(0, 0, 255));
    EXPECT_EQ(Find<QLabel>(*about, "Label5")->palette().color(QPalette::WindowText).rgb(), qRgb(192, 0, 0));
    // Only OK takes the focus.
    for (QWidget* child : about->findChildren<QWidget*>())
        EXPECT_EQ(child->focusPolicy() != Qt::NoFocus, child->objectName() == "Command1")
            << child->objectName().toStdString();
}

TEST_F(InfoWindows, HelpShowsTheFormulaWithItsExponentRaisedAfterIt)
{
    QWidget* help = open("Command8", "Form3");
    ASSERT_NE(help, nullptr);
    const Placed kHelp[] = {
        {"Frame1", "Form3", TwipsBox(0, 0, 6915, 495), "", ""},
        {"Label1", "Frame1", TwipsBox(1530, 135, 3015, 255), "Rotaglen 1.0 help", ""},
        {"Command1", "Form3", TwipsBox(2610, 4020, 735, 375), "OK", ""},
    };
    for (const Placed& placed : kHelp)
        ExpectPlacedAndWrapped(*help, placed);
    auto* usage = Find<QLabel>(*help, "Label2");
    EXPECT_EQ(usage->geometry(), TwipsBox(240, 720, 5475, 1095));
    EXPECT_TRUE(usage->text().startsWith("The Rotaglen prompts the user for an RCF value,"));
    EXPECT_TRUE(usage->text().endsWith("simply input the desired RCF or RPM and click 'calculate'."));
    EXPECT_TRUE(usage->text().contains("may also be used to calulate the reverse, ie. an RPM value"));
    // Boxes that grow where the substitute face needs more room, from their design place on.
    auto* intro = Find<QLabel>(*help, "Label3");
    EXPECT_EQ(intro->text(), "Maximum RCF and RPM values are calculated using the following equation:");
    EXPECT_EQ(intro->geometry().topLeft(), TwipsPoint(240, 1920));
    EXPECT_EQ(intro->height(), Pixels(255));
    EXPECT_GE(intro->width(), Pixels(5355));
    EXPECT_LE(intro->geometry().right(), help->width() - 1);
    auto* reports = Find<QLabel>(*help, "Label4");
    EXPECT_TRUE(reports->text().endsWith("will be appreciated and may be e-mailed to:"));
    EXPECT_EQ(reports->geometry().topLeft(), TwipsPoint(240, 2760));
    EXPECT_EQ(reports->width(), Pixels(5595));
    EXPECT_GE(reports->height(), Pixels(615));
    auto* email = Find<QLabel>(*help, "Label5");
    EXPECT_EQ(email->text(), "rotaglen@example.org");
    EXPECT_EQ(email->x(), Pixels(2130));
    EXPECT_EQ(email->size(), TwipsSize(1815, 255));
    EXPECT_GE(email->y(), Pixels(3480));
    EXPECT_GT(email->y(), reports->geometry().bottom());
    EXPECT_LE(email->geometry().bottom(), Pixels(3840) - 1) << "above the line";
    EXPECT_EQ(email->palette().color(QPalette::WindowText).rgb(), qRgb(0, 0, 255));

    // The "2" stands just after the end of the formula's text and above its top.
    auto* formula = Find<QLabel>(*help, "Label7");
    auto* exponent = Find<QLabel>(*help, "Label10");
    EXPECT_EQ(formula->text(), "RCF = 11.17 r(cm) (rpm/1000)");
    EXPECT_EQ(exponent->text(), "2");
    EXPECT_EQ(formula->pos(), TwipsPoint(1920, 2400));
    EXPECT_EQ(QFontInfo(exponent->font()).pixelSize(), 8);
    EXPECT_EQ(QFontInfo(exponent->font()).family(), "Liberation Serif");
    const int textEnd = formula->x() + formula->fontMetrics().horizontalAdvance(formula->text());
    EXPECT_GE(exponent->x(), textEnd);
    EXPECT_LE(exponent->x(), std::max(textEnd, Pixels(4035)) + Pixels(45));
    EXPECT_EQ(exponent->y(), formula->y() - Pixels(120));
    EXPECT_EQ(exponent->size(), TwipsSize(135, 135));
    EXPECT_EQ(help->palette().color(QPalette::Window).rgb(), qRgb(255, 255, 255));
}

TEST_F(InfoWindows, WebsiteAsksInItsDesignWithTheFocusOnYes)
{
    QWidget* website = open("Command7", "Form5");
    ASSERT_NE(website, nullptr);
    const Placed kWebsite[] = {
        {"Command1", "Form5", TwipsBox(600, 720, 735, 375), "Yes", ""},
        {"Command2", "Form5", TwipsBox(1680, 720, 735, 375), "No", ""},
    };
    for (const Placed& placed : kWebsite)
        ExpectPlacedAndWrapped(*website, placed);
    // The question wraps within the window, in the room above the buttons.
    auto* question = Find<QLabel>(*website, "Label1");
    EXPECT_EQ(question->text(),
              "This requires a web browser and internet connection. Do you wish to continue?");
    EXPECT_EQ(question->pos(), TwipsPoint(0, 120));
    EXPECT_EQ(question->width(), std::min(Pixels(3015), website->width()));
    EXPECT_GE(question->height(), Pixels(495));
    EXPECT_LE(question->geometry().bottom(), Pixels(720) - 1);
    EXPECT_EQ(question->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    ASSERT_TRUE(QTest::qWaitForWindowActive(website));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Command1");
}

// Quit closes only the main window; the program runs on while an information window is open
// and ends when the last one has been closed.
TEST_F(InfoWindows, QuitLeavesTheOthersOpenAndTheProgramEndsWithTheLastWindow)
{
    // The main window as the program makes it: destroyed when closed.
    Form1* main = window.release();
    main->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Form1> alive = main;
    bool endedTooEarly = false;
    bool yesOpenedAfterQuit = false;

    QTimer::singleShot(0, [&] {
        QTest::mouseClick(Find<QWidget>(*main, "Command6"), Qt::LeftButton);
        QTest::mouseClick(Find<QWidget>(*main, "Command7"), Qt::LeftButton);
        QTest::mouseClick(Find<QWidget>(*main, "Command1"), Qt::LeftButton);
        QTimer::singleShot(50, [&] {
            endedTooEarly = !OnlyVisible("Form2") || !OnlyVisible("Form5");
            OnlyVisible("Form2")->close();
            QTimer::singleShot(50, [&] {
                QWidget* website = OnlyVisible("Form5");
                QTest::mouseClick(Find<QWidget>(*website, "Command1"), Qt::LeftButton);
                yesOpenedAfterQuit = browser->opened.size() == 1;
            });
        });
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(10000);
    EXPECT_EQ(QApplication::exec(), 0) << "the program did not end when its last window closed";
    EXPECT_FALSE(endedTooEarly);
    EXPECT_TRUE(yesOpenedAfterQuit);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(InfoWindows, AllFourWindowsShareTheProgramIcon)
{
    const QImage icon = ProgramIcon().pixmap(32, 32).toImage();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(IconImage(*window), icon);
    for (const Opening& opening : kOpenings)
        EXPECT_EQ(IconImage(*open(opening.button, opening.window)), icon) << opening.window;
}

// Every opening shows the one icon the main window has. An icon made afresh for each window would
// be drawn into Qt's pixmap cache again at every opening, and the cache would keep every copy.
TEST_F(InfoWindows, EveryOpeningReusesTheOneProgramIcon)
{
    const qint64 icon = window->windowIcon().cacheKey();
    for (const Opening& opening : kOpenings) {
        for (int time = 1; time <= 3; ++time) {
            QWidget* shown = open(opening.button, opening.window);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->windowIcon().cacheKey(), icon)
                << opening.window << " opened " << time << " times";
            QTest::mouseClick(Find<QWidget>(*shown, opening.closer), Qt::LeftButton);
            DestroyClosedWindows();
        }
    }
    EXPECT_EQ(ProgramIcon().cacheKey(), icon);
}

// The lines keep the colour they were drawn in whatever the desktop's theme, as the backgrounds
// do: on the Help window's white, a dark theme's light text colour would make its line vanish.
struct Theme {
    const char* name;
    QColor window;
    QColor text;
};

class SeparatorLines : public InfoWindows, public ::testing::WithParamInterface<Theme> {
protected:
    void SetUp() override
    {
        original = QApplication::palette();
        QPalette themed = original;
        const Theme& theme = GetParam();
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            themed.setColor(role, theme.window);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text,
                                               QPalette::Light, QPalette::Midlight})
            themed.setColor(role, theme.text);
        QApplication::setPalette(themed);
        InfoWindows::SetUp();
    }

    void TearDown() override
    {
        InfoWindows::TearDown();
        QApplication::setPalette(original);
    }

    QPalette original;
};

TEST_P(SeparatorLines, AreDrawnInTheirOwnColourOnEveryTheme)
{
    for (const auto& [button, name] : {std::pair{"Command6", "Form2"}, std::pair{"Command8", "Form3"}}) {
        QWidget* shown = open(button, name);
        ASSERT_NE(shown, nullptr);
        auto* line = Find<QWidget>(*shown, "Line1");
        ASSERT_NE(line, nullptr);
        const QImage picture = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull());
        int otherColour = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                otherColour += picture.pixel(x, y) != qRgb(0, 0, 0);
        }
        EXPECT_EQ(otherColour, 0) << name << ": pixels of the line not in its colour";
    }
}

const Theme kThemes[] = {
    {"Light", QColor(239, 239, 239), QColor(0, 0, 0)},
    {"Dark", QColor(48, 48, 48), QColor(240, 240, 240)},
};
INSTANTIATE_TEST_SUITE_P(Themes, SeparatorLines, ::testing::ValuesIn(kThemes),
                         [](const ::testing::TestParamInfo<Theme>& info) { return info.param.name; });

} // namespace
} // namespace rotaglen::testing
