#include <QGroupBox>
#include <QKeySequence>
#include <QStyle>

#include "tests/windows/WindowTestSupport.h"
#include "windowparts/Twips.h"

namespace rotaglen::testing {
namespace {

const Placed kMainWindow[] = {
    {"Frame6", "Form1", TwipsBox(0, 0, 6735, 495), nullptr, ""},
    {"Label1", "Frame6", TwipsBox(2250, 120, 2235, 255), "Rotaglen 1.0", ""},
    {"Frame3", "Form1", TwipsBox(240, 600, 3015, 1215), "", ""},
    {"Command2", "Frame3", TwipsBox(120, 240, 855, 375), "&Beckman ", "Beckman Instruments"},
    {"Command3", "Frame3", TwipsBox(1080, 240, 855, 375), "&Sorvall", "Sorvall Rotors"},
    {"Command5", "Frame3", TwipsBox(2040, 240, 855, 375), "&Other", "unavailable with this version"},
    {"Command6", "Frame3", TwipsBox(120, 720, 855, 375), "&About", ""},
    {"Command8", "Frame3", TwipsBox(1080, 720, 855, 375), "&Help", ""},
    {"Command7", "Frame3", TwipsBox(2040, 720, 855, 375), "&Website", "Orvane website"},
    {"Frame4", "Form1", TwipsBox(3480, 600, 2775, 1215), "Rotor", ""},
    {"Label16", "Frame4", TwipsBox(240, 360, 1935, 255), nullptr, "manufacturer"},
    {"Combo1", "Frame4", TwipsBox(225, 720, 2175, 315), nullptr, "select rotor"},
    {"Frame2", "Form1", TwipsBox(240, 2040, 3015, 3375), "Rotor specifications", ""},
    {"Label2", "Frame2", TwipsBox(240, 360, 1335, 255), "max speed (rpm)", ""},
    {"Label3", "Frame2", TwipsBox(240, 720, 1335, 255), "max RCF (g)", ""},
    {"Label4", "Frame2", TwipsBox(240, 1080, 1335, 255), "R max (mm)", ""},
    {"Label5", "Frame2", TwipsBox(240, 1440, 1335, 255), "R min (mm)", ""},
    {"Label9", "Frame2", TwipsBox(240, 1800, 1335, 255), "R av (mm)", ""},
    {"Label6", "Frame2", TwipsBox(240, 2160, 1335, 255), "No. tubes,vol (ml)", ""},
    {"Label7", "Frame2", TwipsBox(240, 2520, 1335, 255), "capacity (ml)", ""},
    {"Label8", "Frame2", TwipsBox(240, 2880, 1335, 255), "k factor", ""},
    {"Label19", "Frame2", TwipsBox(1800, 360, 855, 255), nullptr, ""},
    {"Label20", "Frame2", TwipsBox(1800, 720, 855, 255), nullptr, ""},
    {"Label21", "Frame2", TwipsBox(1800, 1080, 855, 255), nullptr, ""},
    {"Label22", "Frame2", TwipsBox(1800, 1440, 855, 255), nullptr, ""},
    {"Label23", "Frame2", TwipsBox(1800, 1800, 855, 255), nullptr, ""},
    {"Label24", "Frame2", TwipsBox(1800, 2160, 855, 255), nullptr, ""},
    {"Label25", "Frame2", TwipsBox(1800, 2520, 855, 255), nullptr, ""},
    {"Label26", "Frame2", TwipsBox(1800, 2880, 855, 255), nullptr, ""},
    {"Frame5", "Form1", TwipsBox(3480, 2040, 2775, 1215), "RCF calculator", ""},
    {"Label11", "Frame5", TwipsBox(240, 360, 975, 255), "  Input RPM:", ""},
    {"Text10", "Frame5", TwipsBox(1440, 360, 855, 285), nullptr, ""},
    {"Label13", "Frame5", TwipsBox(240, 720, 975, 255), "RCF at RPM:", ""},
    {"Label18", "Frame5", TwipsBox(1440, 720, 855, 255), nullptr, ""},
    {"Frame1", "Form1", TwipsBox(3480, 3360, 2775, 1215), "RPM calculator", ""},
    {"Label10", "Frame1", TwipsBox(240, 360, 975, 255), "  Input RCF:", ""},
    {"Text9", "Frame1", TwipsBox(1440, 360, 855, 285), nullptr, ""},
    {"Label12", "Frame1", TwipsBox(240, 720, 975, 255), "RPM at RCF:", ""},
    {"Label17", "Frame1", TwipsBox(1440, 720, 855, 255), nullptr, ""},
    {"Frame7", "Form1", TwipsBox(3480, 4680, 2775, 735), "", ""},
    {"Command4", "Frame7", TwipsBox(120, 240, 855, 375), "&calculate", "calculate RCF or RPM"},
    {"Command9", "Frame7", TwipsBox(1080, 240, 735, 375), "&reset", ""},
    {"Command1", "Frame7", TwipsBox(1920, 240, 735, 375), "&quit", ""},
};

using MainWindowLayout = MainWindowTest;

TEST_F(MainWindowLayout, EveryControlStandsInItsFrameAtItsPlaceWithItsCaptionAndTooltip)
{
    for (const Placed& placed : kMainWindow)
        ExpectPlaced(*window, placed);
    // The date line's box may only grow to the right, for a long date of the user's locale.
    const QRect dateLine = control("Label15")->geometry();
    EXPECT_EQ(dateLine.topLeft(), TwipsPoint(2760, 5520));
    EXPECT_EQ(dateLine.height(), Pixels(255));
    EXPECT_GE(dateLine.width(), Pixels(1575));
    EXPECT_LE(dateLine.right(), window->width() - 1);
}

TEST_F(MainWindowLayout, WindowIsFixedSizeWithCloseAndMinimizeOnlyAndItsIcon)
{
    EXPECT_EQ(window->windowTitle(), "Rotaglen 1.0");
    EXPECT_EQ(window->size(), TwipsSize(6495, 5790));
    EXPECT_EQ(window->minimumSize(), window->size());
    EXPECT_EQ(window->maximumSize(), window->size());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->parentWidget(), nullptr);
}

// The window is placed before the desktop has framed it, so it is centred to within the width of
// the frame.
TEST_F(MainWindowLayout, WindowIsCentredOnItsScreen)
{
    const QRect screen = window->screen()->availableGeometry();
    const QPoint offset = window->geometry().center() - screen.center();
    const QMargins frame = window->windowHandle()->frameMargins();
    EXPECT_LE(std::abs(offset.x()), std::max(frame.left(), frame.right()) + 1);
    EXPECT_LE(std::abs(offset.y()), std::max(frame.top(), frame.bottom()) + 1);
}

TEST_F(MainWindowLayout, LabelsHaveTheirColoursAndFieldsAreWhite)
{
    struct Colour {
        const char* name;
        QRgb background;
    };
    const Colour kColours[] = {
        {"Frame6", qRgb(255, 224, 192)},  {"Label1", qRgb(255, 224, 192)},  {"Label16", qRgb(255, 255, 255)},
        {"Label2", qRgb(192, 255, 255)},  {"Label8", qRgb(192, 255, 255)},  {"Label19", qRgb(255, 255, 255)},
        {"Label26", qRgb(255, 255, 255)}, {"Label11", qRgb(255, 192, 255)}, {"Label13", qRgb(255, 192, 255)},
        {"Label18", qRgb(255, 255, 255)}, {"Label10", qRgb(192, 192, 255)}, {"Label12", qRgb(192, 192, 255)},
        {"Label17", qRgb(255, 255, 255)},
    };
    for (const Colour& colour : kColours) {
        SCOPED_TRACE(colour.name);
        QWidget* widget = control(colour.name);
        EXPECT_TRUE(widget->autoFillBackground());
        EXPECT_EQ(widget->palette().color(widget->backgroundRole()).rgb(), colour.background);
    }
    for (const char* name : {"Text9", "Text10", "Combo1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(control(name)->palette().color(QPalette::Base).rgb(), qRgb(255, 255, 255));
    }
    // A label without a colour of its own has the desktop's button face.
    QWidget* dateLine = control("Label15");
    EXPECT_EQ(dateLine->palette().color(dateLine->backgroundRole()),
              window->palette().color(QPalette::Button));
}

TEST_F(MainWindowLayout, TextIsTheSubstituteFaceAtTheDesignSizes)
{
    const QFontInfo body(control("Label2")->font());
    EXPECT_EQ(body.family(), "Liberation Sans");
    EXPECT_EQ(body.pixelSize(), 11);
    EXPECT_FALSE(body.bold());
    const QFontInfo title(control("Label1")->font());
    EXPECT_EQ(title.family(), "Liberation Sans");
    EXPECT_EQ(title.pixelSize(), 13);
    for (const char* name : {"Command4", "Text9", "Combo1", "Label19", "Frame2"})
        EXPECT_EQ(QFontInfo(control(name)->font()).pixelSize(), 11) << name;
}

TEST_F(MainWindowLayout, CaptionsUnderlineTheirAccessKeys)
{
    const std::pair<const char*, Qt::Key> kKeys[] = {
        {"Command4", Qt::Key_C}, {"Command9", Qt::Key_R}, {"Command1", Qt::Key_Q},
        {"Command2", Qt::Key_B}, {"Command3", Qt::Key_S}, {"Command5", Qt::Key_O},
        {"Command6", Qt::Key_A}, {"Command8", Qt::Key_H}, {"Command7", Qt::Key_W},
    };
    for (const auto& [name, key] : kKeys) {
        auto* button = control<QPushButton>(name);
        EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | key)) << name;
    }
    EXPECT_TRUE(window->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, window.get()));
}

TEST_F(MainWindowLayout, OtherIsDisabledAndCalculateIsTheDefaultButton)
{
    EXPECT_FALSE(control("Command5")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("Command4")->isDefault());
    for (const char* name :
         {"Command1", "Command2", "Command3", "Command6", "Command7", "Command8", "Command9"})
        EXPECT_FALSE(control<QPushButton>(name)->isDefault()) << name;
}

// While another button has the focus, that one is drawn as the button Enter presses.
TEST_F(MainWindowLayout, FocusedButtonIsDrawnAsTheDefault)
{
    control("Command9")->setFocus();
    EXPECT_TRUE(control<QPushButton>("Command9")->isDefault());
    EXPECT_FALSE(control<QPushButton>("Command4")->isDefault());
    control("Text9")->setFocus();
    EXPECT_TRUE(control<QPushButton>("Command4")->isDefault());
    EXPECT_FALSE(control<QPushButton>("Command9")->isDefault());
}

TEST_F(MainWindowLayout, RotorBoxIsAnEditableListInTheOrderGiven)
{
    auto* combo = control<QComboBox>("Combo1");
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(combo->completer(), nullptr);
    EXPECT_EQ(combo->model()->columnCount(), 1);
    EXPECT_EQ(combo->itemText(0), "Type 100Ti");
    EXPECT_EQ(combo->itemText(combo->count() - 1), "A-95");
}

} // namespace
} // namespace rotaglen::testing
