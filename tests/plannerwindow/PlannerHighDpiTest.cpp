#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLocale>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolButton>

#include "plannerwindow/LightStartStyle.h"
#include "plannerwindow/MyRotorDialog.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"
#include "tests/windowparts/TextFit.h"

// The planner window at the desktop's scale factor, which ctest sets through QT_SCALE_FACTOR for
// each run of this program (1, 1.5 and 2). The boxes keep their size in the window's pixels while
// the glyphs are drawn at the larger size, so a caption that only just fitted at 100 % may lose its
// last letter at 150 %: every caption, button, check box, tab and frame title is measured whole
// against the room its box gives it.
namespace rotaglen::plannerwindow::testing {
namespace {

using rotaglen::testing::ExpectButtonFits;
using rotaglen::testing::ExpectLineFits;
using rotaglen::testing::ExpectParagraphFits;
using rotaglen::testing::VisibleRect;

qreal ScaleFactor()
{
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble(&ok);
    return ok ? factor : 1;
}

std::string What(const QWidget& widget, const QString& text)
{
    return std::string(widget.metaObject()->className()) + " '" + text.toStdString() + "'";
}

// The style options Qt draws these controls with; their makers are protected, and naming them
// through a class of our own is what lets the test ask the style exactly what the control would.
struct GroupBoxOption : QGroupBox {
    static QStyleOptionGroupBox Of(const QGroupBox& box)
    {
        QStyleOptionGroupBox option;
        (box.*&GroupBoxOption::initStyleOption)(&option);
        return option;
    }
};
struct TabOption : QTabBar {
    static QStyleOptionTab Of(const QTabBar& bar, int index)
    {
        QStyleOptionTab option;
        (bar.*&TabOption::initStyleOption)(&option, index);
        return option;
    }
};
struct CheckBoxOption : QCheckBox {
    static QStyleOptionButton Of(const QCheckBox& box)
    {
        QStyleOptionButton option;
        (box.*&CheckBoxOption::initStyleOption)(&option);
        return option;
    }
};

// The text as a caption with an access key shows it: the "&" marks the underlined letter.
QString Shown(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return shown;
}

void ExpectMnemonicLineFits(const QWidget& widget, const QString& text, const QRect& room)
{
    const QSize size = widget.fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, text);
    EXPECT_LE(size.width(), room.width()) << What(widget, text);
    EXPECT_LE(size.height(), room.height()) << What(widget, text);
}

// A page taller or wider than the window is scrolled to, not cut off: each control is measured as
// the user sees it once the page is scrolled to show it.
void ScrollToShow(QWidget& widget)
{
    for (QWidget* w = widget.parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(&widget, 0, 0);
    }
}

void ExpectLabelFits(const QLabel& label)
{
    if (label.wordWrap() && label.height() >= 2 * label.fontMetrics().height())
        ExpectParagraphFits(label);
    else
        ExpectLineFits(label, label.buddy() ? Shown(label.text()) : label.text());
}

void ExpectToolButtonFits(const QToolButton& button)
{
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    const QRect room = button.rect().adjusted(frame, frame, -frame, -frame) & VisibleRect(button);
    ExpectMnemonicLineFits(button, button.text(), room);
}

void ExpectCheckBoxFits(const QCheckBox& box)
{
    const QStyleOptionButton option = CheckBoxOption::Of(box);
    const QRect room =
        box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box) & VisibleRect(box);
    ExpectMnemonicLineFits(box, box.text(), room);
}

void ExpectGroupBoxTitleFits(const QGroupBox& box)
{
    const QStyleOptionGroupBox option = GroupBoxOption::Of(box);
    const QRect label =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    EXPECT_TRUE(VisibleRect(box).contains(label)) << What(box, box.title()) << " reaches out of its window";
    ExpectMnemonicLineFits(box, box.title(), label);
}

// Every tab stands whole in the bar, none pushed behind the bar's scroll arrows, and its text in
// the part of the tab the style leaves for it.
void ExpectTabsFit(const QTabBar& bar)
{
    const QRect shown = VisibleRect(bar);
    for (int i = 0; i < bar.count(); ++i) {
        const QString text = bar.tabText(i);
        EXPECT_TRUE(shown.contains(bar.tabRect(i))) << What(bar, text) << " is not wholly in the tab bar";
        const QStyleOptionTab option = TabOption::Of(bar, i);
        EXPECT_EQ(option.text, text) << What(bar, text) << " is shortened";
        const QRect room = bar.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &bar);
        ExpectMnemonicLineFits(bar, text, room);
    }
}

// Returns how many texts were measured, so that a page whose controls were never found fails.
int ExpectAllShownTextFits(QWidget& window)
{
    int measured = 0;
    const auto shown = [&](QWidget* widget) {
        if (!widget->isVisible())
            return false;
        ScrollToShow(*widget);
        ++measured;
        return true;
    };
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->text().trimmed().isEmpty() && shown(label))
            ExpectLabelFits(*label);
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->text().isEmpty() && shown(button))
            ExpectButtonFits(*button);
    }
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
        if (button->toolButtonStyle() != Qt::ToolButtonIconOnly && !button->text().isEmpty() && shown(button))
            ExpectToolButtonFits(*button);
    }
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (shown(box))
            ExpectCheckBoxFits(*box);
    }
    for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
        if (!box->title().isEmpty() && shown(box))
            ExpectGroupBoxTitleFits(*box);
    }
    for (QTabBar* bar : window.findChildren<QTabBar*>()) {
        if (shown(bar))
            ExpectTabsFit(*bar);
    }
    return measured;
}

struct PageCase {
    const char* name;
    int tab;
    friend void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }
};

class PlannerTextAtScale : public PlannerWindowTest, public ::testing::WithParamInterface<PageCase> {
protected:
    const qreal factor = ScaleFactor();
};

// The window is drawn at the factor: otherwise the three runs would measure the same thing.
TEST_F(PlannerWindowTest, TheWindowIsDrawnAtTheScaleFactor)
{
    EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), ScaleFactor());
    EXPECT_EQ(window->grab().size(), (QSizeF(window->size()) * ScaleFactor()).toSize());
}

TEST_P(PlannerTextAtScale, EveryTextOfThePageShowsWhole)
{
    showTab(GetParam().tab);
    ASSERT_EQ(window->tabs()->currentIndex(), GetParam().tab);
    QWidget* page = window->tabs()->currentWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    ASSERT_FALSE(page->findChildren<QLabel*>().isEmpty()) << "the page was not built";
    EXPECT_GT(ExpectAllShownTextFits(*window), 10);
    // For a person to look at: the page as drawn, where ROTAGLEN_SCREENSHOTS names a folder.
    if (const QString screenshots = qEnvironmentVariable("ROTAGLEN_SCREENSHOTS"); !screenshots.isEmpty())
        window->grab().save(QDir(screenshots)
                                .filePath(QStringLiteral("planner-%1-%2.png")
                                              .arg(QString::fromLatin1(GetParam().name))
                                              .arg(qRound(ScaleFactor() * 100))));
}

INSTANTIATE_TEST_SUITE_P(Pages, PlannerTextAtScale,
                         ::testing::Values(PageCase{"Convert", 0}, PageCase{"ChangeRotor", 1},
                                           PageCase{"Pelleting", 2}, PageCase{"DenseSamples", 3},
                                           PageCase{"Particles", 4}, PageCase{"Protocol", 5},
                                           PageCase{"Compare", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

using MyRotorDialogText = PlannerWindowTest;

// Fresh, and once a save with nothing typed has put its refusal beneath the field it names.
TEST_F(MyRotorDialogText, EveryTextOfTheDialogShowsWhole)
{
    window->addToMyRotors();
    MyRotorDialog* dialog = window->rotorDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    {
        SCOPED_TRACE("as opened");
        EXPECT_GT(ExpectAllShownTextFits(*dialog), 5);
    }
    dialog->trySave();
    QApplication::processEvents();
    int marked = 0;
    for (const rotorstore::Field field : rotorstore::kFields)
        marked += !dialog->box(field)->problem().isEmpty() && dialog->box(field)->note()->isVisible();
    ASSERT_EQ(marked, 1) << "the refusal of an empty rotor is not shown at its field";
    {
        SCOPED_TRACE("with the refusals marked");
        EXPECT_GT(ExpectAllShownTextFits(*dialog), 5);
    }
    dialog->close();
}

} // namespace
} // namespace rotaglen::plannerwindow::testing

// The window's style as the program sets it, and a locale whose decimal point is ",", as the other
// window tests have.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication application(argc, argv);
    QApplication::setStyle(new rotaglen::plannerwindow::LightStartStyle);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
