// The run planner's window over a large store of My rotors: how long a keystroke takes to show its
// result on the screen in each tab (and each tab to show, the first time), and how long the window stands
// still when another program adds or removes a rotor, or when the store is first read after the first frame.
//
// The store is made in a folder of its own (XDG_DATA_HOME points there, so the user's own rotors
// play no part), filled by one import, and the window is opened as the program opens it. A
// keystroke is timed from the key press until the window has painted what it changed: the key is
// sent, then events are handled until a pass paints nothing more.
//
//   rotaglen_planner_window_bench [--rotors N] [--runs N] [--only TEXT]
//
// --only times only the keystrokes whose line names TEXT ("Compare"), so that a profiler's record
// holds one box's work and little else. It reports; it does not pass or fail on the goal.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "planner/KFactor.h"
#include "plannerwindow/ChangeRotorPanel.h"
#include "plannerwindow/ComparePanel.h"
#include "plannerwindow/ConvertPanel.h"
#include "plannerwindow/DensityPanel.h"
#include "plannerwindow/MyRotors.h"
#include "plannerwindow/NumberBox.h"
#include "plannerwindow/ParticleInput.h"
#include "plannerwindow/ParticlesPanel.h"
#include "plannerwindow/PelletingPanel.h"
#include "plannerwindow/PlannerWindow.h"
#include "plannerwindow/ProtocolPanel.h"
#include "plannerwindow/RotorChooser.h"
#include "plannerwindow/RotorPicker.h"
#include "rotorstore/RotorStore.h"

using namespace rotaglen;
using namespace rotaglen::plannerwindow;

namespace {

constexpr double kFrameMs = 16.0;

// Counts every paint of every widget, so that the bench knows when a pass painted nothing more.
class PaintCounter final : public QObject {
public:
    long long paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

PaintCounter* counter = nullptr;

// The offscreen platform says, at every list of names popped up, that it grabs no keyboard: noise
// between the figures.
void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Handles events until a pass paints nothing; the time from `start` to the end of the last pass
// that painted.
double UntilPainted(const QElapsedTimer& start)
{
    double paintedMs = double(start.nsecsElapsed()) / 1e6;
    for (int pass = 0; pass < 50; ++pass) {
        const long long before = counter->paints;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (counter->paints == before)
            break;
        paintedMs = double(start.nsecsElapsed()) / 1e6;
    }
    return paintedMs;
}

// The longest the window stood still, in one pass of its event loop, until `done` and its result
// painted.
double LongestPassUntil(const std::function<bool()>& done)
{
    double longest = 0;
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 30000) {
        QElapsedTimer pass;
        pass.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
    }
    QElapsedTimer settle;
    settle.start();
    return std::max(longest, UntilPainted(settle));
}

struct Figure {
    std::string what;
    std::vector<double> ms;
    // Of each keystroke's time, the part until the key's own handling returned: what the program
    // did before it painted.
    std::vector<double> handledMs = {};
};

// The time from sending the key to its result painted, and to the key handled.
void KeyToPaint(QWidget& box, char key, Figure& figure)
{
    UntilPainted(QElapsedTimer()); // nothing left over from before
    QElapsedTimer start;
    start.start();
    if (key == '\b')
        QTest::keyClick(&box, Qt::Key_Backspace);
    else
        QTest::keyClick(&box, key);
    figure.handledMs.push_back(double(start.nsecsElapsed()) / 1e6);
    figure.ms.push_back(UntilPainted(start));
}

// The text --only asked for; empty: every figure.
std::string only;

bool Wanted(const std::string& what) { return what.find(only) != std::string::npos; }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void Print(const Figure& figure)
{
    if (figure.ms.empty() || !Wanted(figure.what))
        return; // not asked for
    const double worst = Worst(figure.ms);
    std::printf("  %-52s median %7.2f ms  worst %7.2f ms  %s\n", figure.what.c_str(), Median(figure.ms),
                worst, worst <= kFrameMs ? "within one frame" : "OVER one frame");
    if (!figure.handledMs.empty())
        std::printf("  %-52s median %7.2f ms  worst %7.2f ms\n", "    of which the key handled",
                    Median(figure.handledMs), Worst(figure.handledMs));
}

// `keys` typed one by one into `box`, then taken back, `runs` times.
Figure Typing(const std::string& what, QWidget& box, const std::string& keys, int runs)
{
    Figure figure{what, {}};
    if (!Wanted(what))
        return figure;
    box.setFocus();
    for (int run = 0; run < runs; ++run) {
        for (const char key : keys)
            KeyToPaint(box, key, figure);
        for (std::size_t i = 0; i < keys.size(); ++i)
            KeyToPaint(box, '\b', figure);
    }
    return figure;
}

std::string StoreCsv(int rotors)
{
    std::string csv = "rotor,max_speed,r_max,r_min,capacity,tubes\r\n";
    for (int i = 1; i <= rotors; ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "Lab rotor %05d,%d,%d.5,%d,%d,6 x %d\r\n", i, 20000 + i % 30000,
                      60 + i % 60, 20 + i % 30, 60 * (1 + i % 10), 10 * (1 + i % 10));
        csv += line;
    }
    return csv;
}

// The tab of that title, wherever it stands in the bar, shown as Alt and its letter shows it: the
// time until it is painted, the page built the first time it is shown.
Figure ShowTab(PlannerWindow& window, const QString& title)
{
    Figure figure{"tab first shown, " + title.toStdString(), {}};
    UntilPainted(QElapsedTimer());
    QTabWidget& tabs = *window.tabs();
    for (int index = 0; index < tabs.count(); ++index) {
        if (tabs.tabText(index).remove(QLatin1Char('&')) == title) {
            QElapsedTimer start;
            start.start();
            tabs.setCurrentIndex(index);
            figure.ms.push_back(UntilPainted(start));
        }
    }
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    int rotors = 10000, runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rotors") == 0)
            rotors = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QTemporaryDir dataHome;
    if (!dataHome.isValid()) {
        std::fprintf(stderr, "planner window bench: no temporary folder\n");
        return 1;
    }
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    qInstallMessageHandler(QuietPlatform);
    QApplication application(argc, argv);
    PaintCounter paints;
    counter = &paints;
    application.installEventFilter(&paints);

    rotorstore::RotorStore store;
    if (const auto imported = store.importCsv(StoreCsv(rotors)); !imported) {
        std::fprintf(stderr, "planner window bench: %s\n", imported.error().reason.c_str());
        return 1;
    }

    std::printf("planner window, %d of My rotors, %s: keystroke to its result painted, and the store "
                "changed (goal: within %.0f ms, one frame at 60 Hz)\n",
                rotors, qgetenv("QT_QPA_PLATFORM").constData(), kFrameMs);

    // The window as the program opens it: the store read once the first frame is on the screen.
    PlannerWindow window;
    window.resize(1100, 800);
    window.show();
    while (paints.paints == 0)
        QCoreApplication::processEvents();
    Figure firstRead{"store read after the first frame (longest pass)", {}};
    firstRead.ms.push_back(LongestPassUntil([&] { return window.myRotors()->hasBeenRead(); }));
    if (window.rotors().all().size() < std::size_t(rotors)) {
        std::fprintf(stderr, "planner window bench: the window shows %zu rotors, not the store's\n",
                     window.rotors().all().size());
        return 1;
    }

    std::vector<Figure> figures;
    RotorChooser& chooser = *window.chooser();
    figures.push_back(
        Typing("search box, \"lab\" (matches every one of My rotors)", *chooser.searchBox(), "lab", runs));
    figures.push_back(Typing("Convert, RCF", *window.convert()->rcfBox(), "12000", runs));
    figures.push_back(ShowTab(window, QStringLiteral("Change rotor")));
    figures.push_back(Typing("Change rotor, run in rotor", *window.changeRotor()->fromRotorBox()->lineEdit(),
                             "sw28", runs));
    figures.push_back(Typing("Change rotor, minutes", *window.changeRotor()->minutesBox(), "30", runs));
    figures.push_back(ShowTab(window, QStringLiteral("Pelleting")));
    figures.push_back(Typing("Pelleting, particle size", *window.pelleting()->svedbergBox(), "70", runs));
    figures.push_back(ShowTab(window, QStringLiteral("Dense samples")));
    figures.push_back(Typing("Dense samples, density", *window.density()->densityBox(), "1.7", runs));
    figures.push_back(ShowTab(window, QStringLiteral("Particles")));
    ParticleInput& particle = *window.particles()->particle();
    QTest::keyClicks(particle.densityBox(), QStringLiteral("1.1"));
    figures.push_back(Typing("Particles, diameter", *particle.diameterBox(), "100", runs));
    figures.push_back(ShowTab(window, QStringLiteral("Protocol")));
    // A step in one of My rotors, the rotor it names found among 10,000 of them.
    ProtocolPanel& protocol = *window.protocol();
    const char* step[] = {"Lab rotor 05000", "20000", "", "", "30", "pellet"};
    for (int column = 0; column < int(std::size(step)); ++column)
        protocol.steps()->item(0, column)->setText(QString::fromLatin1(step[column]));
    figures.push_back(Typing("Protocol, particle density", *protocol.particleDensityBox(), "1.1", runs));
    figures.push_back(ShowTab(window, QStringLiteral("Compare")));
    ComparePanel& compare = *window.compare();
    figures.push_back(Typing("Compare, RCF", *compare.rcfBox(), "12000", runs));
    figures.push_back(Typing("Compare, least capacity", *compare.minCapacityBox(), "250", runs));
    // At 60000 x g about half of My rotors cannot reach the force: each is named as left out.
    figures.push_back(
        Typing("Compare, RCF 60000 (half of My rotors left out)", *compare.rcfBox(), "60000", runs));
    QTest::keyClicks(compare.rcfBox(), QStringLiteral("60000"));
    figures.push_back(
        Typing("Compare, least capacity, half left out", *compare.minCapacityBox(), "250", runs));

    // Sorted by a column of words, every keystroke sorts the rows by their texts.
    compare.sortBox()->setCurrentIndex(compare.sortBox()->findText(QStringLiteral("Rotor")));
    figures.push_back(Typing("Compare sorted by rotor, least capacity, half left out",
                             *compare.minCapacityBox(), "250", runs));
    compare.sortBox()->setCurrentIndex(0);
    compare.rcfBox()->clear();

    // Another program adds a rotor and takes it away again, with every tab built and Compare shown:
    // the window's look at the store, on its timer, finds it and shows the new set.
    Figure changed{"store changed by another program (add, remove; longest pass)", {}};
    rotorstore::RotorStore other;
    for (int run = 0; run < runs && Wanted(changed.what); ++run) {
        rotorstore::MyRotor added;
        added.name = "Added elsewhere " + std::to_string(run);
        added.maxSpeedRpm = 30000;
        added.rMaxMm = 80;
        if (!other.add(added)) {
            std::fprintf(stderr, "planner window bench: the other program's add failed\n");
            return 1;
        }
        for (const std::size_t shown : {std::size_t(rotors) + 1, std::size_t(rotors)}) {
            UntilPainted(QElapsedTimer());
            const std::size_t catalogue = window.rotors().all().size() - window.myRotors()->rotors().size();
            window.myRotors()->pollInBackground();
            changed.ms.push_back(
                LongestPassUntil([&] { return window.rotors().all().size() == catalogue + shown; }));
            if (shown > std::size_t(rotors))
                other.remove(added.name);
        }
    }

    Print(firstRead);
    for (const Figure& figure : figures)
        Print(figure);
    Print(changed);
    return 0;
}
