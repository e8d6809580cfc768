#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <functional>
#include <vector>

#include "plannerwindow/ChangeRotorPanel.h"
#include "plannerwindow/ComparePanel.h"
#include "plannerwindow/ConvertPanel.h"
#include "plannerwindow/DensityPanel.h"
#include "plannerwindow/LoadPictureView.h"
#include "plannerwindow/ParticleInput.h"
#include "plannerwindow/ParticlesPanel.h"
#include "plannerwindow/PelletingPanel.h"
#include "plannerwindow/ProtocolPanel.h"
#include "plannerwindow/RotorLogWindow.h"
#include "plannerwindow/RotorPicker.h"
#include "plannerwindow/SpeedInput.h"
#include "tests/plannerwindow/PlannerWindowFixture.h"

// The window as it first opens on the smallest laptop screen still common, 1366 x 768, at each
// desktop scale: a job worked on any tab shows its whole answer without scrolling sideways, and its
// main result without scrolling down.
namespace rotaglen::plannerwindow::testing {
namespace {

// The room a window manager's frame takes around the window on such a screen: a border of a few
// pixels and a title bar, with room to spare for the thicker frames of some desktops.
constexpr int kFrameSides = 2 * 8;
constexpr int kFrameTitleAndBottom = 40 + 8;

struct Answer {
    // The results a user reads once the job is worked; the first is the main one.
    std::vector<QWidget*> results;
    // How many of the first results are in sight whole without scrolling down: the main result,
    // and on a tab that answers two questions, the second one's answer too.
    std::size_t inSight = 1;
};

struct FirstSizeCase {
    const char* name;
    int tab;
    std::function<Answer(PlannerWindow&)> work;
    friend void PrintTo(const FirstSizeCase& c, std::ostream* out) { *out << c.name; }
};

void Type(QLineEdit& box, const char* text)
{
    box.setFocus();
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, QString::fromUtf8(text));
}

const FirstSizeCase kCases[] = {
    {"Convert", 0,
     [](PlannerWindow& window) {
         ConvertPanel& p = *window.convert();
         Type(*p.speedBox(), "20000");
         Type(*p.tubesBox(), "4");
         return Answer{{p.rcfAtRMax(), p.loadView(), p.loadWords(), p.radiusUsed(), p.limits()}, 3};
     }},
    {"ChangeRotor", 1,
     [](PlannerWindow& window) {
         ChangeRotorPanel& p = *window.changeRotor();
         Type(*p.fromRotorBox()->lineEdit(), "SW 41Ti");
         Type(*p.minutesBox(), "60");
         Type(*p.fromSpeed()->box(), "30000");
         return Answer{{p.minutes(), p.toRcf(), p.fromK(), p.toK()}, 2};
     }},
    {"Pelleting", 2,
     [](PlannerWindow& window) {
         PelletingPanel& p = *window.pelleting();
         Type(*p.svedbergBox(), "70");
         return Answer{{p.hours(), p.kFactor()}};
     }},
    {"DenseSamples", 3,
     [](PlannerWindow& window) {
         DensityPanel& p = *window.density();
         Type(*p.densityBox(), "1.7");
         return Answer{{p.speed(), p.rcf()}};
     }},
    {"Particles", 4,
     [](PlannerWindow& window) {
         ParticlesPanel& p = *window.particles();
         Type(*p.particle()->diameterBox(), "100");
         Type(*p.particle()->densityBox(), "1.2");
         Type(*p.speed()->box(), "40000");
         Type(*p.minutesBox(), "60");
         return Answer{{p.svedberg(), p.pelletingMinutes()}};
     }},
    {"Protocol", 5,
     [](PlannerWindow& window) {
         ProtocolPanel& p = *window.protocol();
         return Answer{{p.note(), p.findChildren<QTableView*>().value(0)}};
     }},
    {"Compare", 6,
     [](PlannerWindow& window) {
         ComparePanel& p = *window.compare();
         return Answer{{p.table(), p.jobLine(), p.leftOut(), p.note()}};
     }},
};

class FirstSize : public PlannerWindowTest, public ::testing::WithParamInterface<FirstSizeCase> {};

TEST_F(PlannerWindowTest, TheFirstSizeFitsTheScreenWithItsFrame)
{
    const QRect screen = window->screen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768)) << "the tests' screen is not the one the window is made for";
    EXPECT_LE(window->width() + kFrameSides, screen.width());
    EXPECT_LE(window->height() + kFrameTitleAndBottom, screen.height());
}

// The Rotor log window opens within the screen with its frame, its boxes and buttons at no less
// than the room they ask for, and the register's table wide enough for its columns' captions.
TEST_F(PlannerWindowTest, TheRotorLogFitsTheScreenAtItsFirstSize)
{
    RotorLogWindow& log = *window->openRotorLog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&log));
    const QRect screen = log.screen()->availableGeometry();
    EXPECT_LE(log.width() + kFrameSides, screen.width());
    EXPECT_LE(log.height() + kFrameTitleAndBottom, screen.height());
    EXPECT_GE(log.width(), log.minimumSizeHint().width());
    EXPECT_GE(log.height(), log.minimumSizeHint().height());
    for (QPushButton* button : {log.registerButton(), log.logButton(), log.retireButton(), log.printButton()})
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    const QTableWidget& table = *log.registerTable();
    int captions = 0;
    for (int column = 0; column < table.columnCount(); ++column)
        captions += table.horizontalHeader()->sectionSizeHint(column);
    EXPECT_LE(captions, table.viewport()->width()) << "the register's columns scroll sideways when empty";
}

// Inside the visible part of the page, as the page is when its tab is chosen.
bool Inside(const QWidget& widget, const QWidget& viewport)
{
    const QRect shown(widget.mapTo(&viewport, QPoint(0, 0)), widget.size());
    return viewport.rect().contains(shown);
}

bool InsideSideways(const QWidget& widget, const QWidget& viewport)
{
    const QRect shown(widget.mapTo(&viewport, QPoint(0, 0)), widget.size());
    return shown.left() >= 0 && shown.right() <= viewport.width() - 1;
}

TEST_P(FirstSize, TheAnswerShowsWithoutScrollingSideways)
{
    window->tabs()->setCurrentIndex(GetParam().tab);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const Answer answer = GetParam().work(*window);
    QApplication::processEvents();
    QWidget* page = window->tabs()->currentWidget();
    // The first tab's page is its scroll area; the others hold theirs once built.
    auto* area = qobject_cast<QScrollArea*>(page) ? qobject_cast<QScrollArea*>(page) : page->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    area->verticalScrollBar()->setValue(0);
    area->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    for (QAbstractScrollArea* scrolled : page->findChildren<QAbstractScrollArea*>()) {
        if (scrolled->isVisible()) {
            EXPECT_EQ(scrolled->horizontalScrollBar()->maximum(), 0)
                << scrolled->metaObject()->className() << " '" << scrolled->accessibleName().toStdString()
                << "' scrolls sideways";
        }
    }
    ASSERT_FALSE(answer.results.empty());
    for (QWidget* result : answer.results) {
        ASSERT_NE(result, nullptr);
        if (result->isVisible()) {
            EXPECT_TRUE(InsideSideways(*result, *area->viewport())) << result->objectName().toStdString();
        }
    }
    for (std::size_t i = 0; i < answer.inSight && i < answer.results.size(); ++i) {
        QWidget& main = *answer.results[i];
        ASSERT_TRUE(main.isVisible()) << "a main result is not shown: " << i;
        if (const auto* label = qobject_cast<const QLabel*>(&main)) {
            EXPECT_FALSE(label->text().isEmpty()) << "the job was not worked: " << i;
        }
        EXPECT_TRUE(Inside(main, *area->viewport())) << "a main result is below the fold: " << i;
    }
    if (const QString screenshots = qEnvironmentVariable("ROTAGLEN_SCREENSHOTS"); !screenshots.isEmpty())
        window->grab().save(QStringLiteral("%1/first-%2-%3.png")
                                .arg(screenshots, QString::fromLatin1(GetParam().name))
                                .arg(qRound(window->devicePixelRatioF() * 100)));
}

INSTANTIATE_TEST_SUITE_P(Tabs, FirstSize, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rotaglen::plannerwindow::testing
