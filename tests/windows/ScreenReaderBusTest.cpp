// Starts the built program on a real X server with a desktop accessibility bus (AT-SPI), as a
// blind user's desktop runs it, and does over the bus what a screen reader does: finds the
// program, walks its windows, reads names, descriptions and relations, presses buttons and
// types. Run inside dbus-run-session and xvfb-run, which provide the session bus and the X
// server; the session bus starts the accessibility bus when it is first asked for.
//
//   screen_reader_bus_test <path of the rotaglen executable>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/windowparts/AccessibilityBus.h"

namespace {

using namespace rotaglen::testing;

QString programPath;

// What a screen reader hears of changes: the program's announcements that an object's name has
// changed, upon which the reader asks for the new name.
class NameChanges final : public QObject {
    Q_OBJECT
public:
    // Tells the desktop's registry that someone listens for name changes, as a screen reader does
    // when it starts, and listens.
    bool listen(QDBusConnection bus)
    {
        QDBusMessage registration = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        registration.setArguments(
            {QStringLiteral("object:property-change:accessible-name"), QStringList(), QString()});
        if (bus.call(registration).type() == QDBusMessage::ErrorMessage)
            return false;
        return bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                           QStringLiteral("PropertyChange"), this, SLOT(heard(QDBusMessage)));
    }

    bool heardOf(const QString& path) const
    {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

    std::vector<QString> paths; // of the objects whose names changed, in the order heard

private slots:
    void heard(const QDBusMessage& message)
    {
        const QVariantList arguments = message.arguments();
        if (arguments.value(0).toString() != QLatin1String("accessible-name"))
            return;
        paths.push_back(message.path());
    }
};

class ScreenReaderBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.connected()) << "no accessibility bus";
        ASSERT_TRUE(nameChanges.listen(bus.connection()));
        ASSERT_TRUE(SwitchAccessibilityOn());
        StartOnTheDesktop(program, programPath);
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(WaitUntil([this] { return findApplication(); })) << "the program never reached the bus";
        ASSERT_TRUE(WaitUntil([this] { return findWindow("Rotaglen 1.0").has_value(); }));
    }

    void TearDown() override { EndProgram(program); }

    bool findApplication()
    {
        const std::optional<Node> found = bus.application(QStringLiteral("rotaglen"));
        if (found)
            application = *found;
        return found.has_value();
    }

    std::optional<Node> findWindow(const char* title) const
    {
        for (const Node& window : bus.children(application)) {
            if (bus.name(window) == QString::fromUtf8(title))
                return window;
        }
        return std::nullopt;
    }

    Node window(const char* title) const
    {
        const std::optional<Node> found = findWindow(title);
        EXPECT_TRUE(found.has_value()) << title;
        return found.value_or(Node{});
    }

    // The object of `role` named `name` in `window`.
    Node find(const Node& window, const char* role, const QString& name) const
    {
        for (const Node& node : bus.below(window)) {
            if (bus.role(node) == QLatin1String(role) && bus.name(node) == name)
                return node;
        }
        ADD_FAILURE() << "no " << role << " '" << name.toStdString() << "'";
        return {};
    }

    // The value that the caption labels, as a screen reader finds it: through the caption's
    // relation, never by its place on the screen.
    Node valueCaptionedBy(const Node& window, const QString& caption) const
    {
        const std::vector<Node> labelled = bus.related(find(window, "label", caption), kLabelFor);
        EXPECT_EQ(labelled.size(), 1u) << caption.toStdString();
        return labelled.empty() ? Node{} : labelled.front();
    }

    Bus bus;
    NameChanges nameChanges;
    QProcess program;
    Node application;
};

struct Captioned {
    const char* caption;
    const char* value; // Type 100Ti, with the calculator empty
};

const Captioned kAtStart[] = {
    {"max speed (rpm)", "100000"}, {"max RCF (g)", "799772"}, {"R max (mm)", "71.6"},
    {"R min (mm)", "39.5"},        {"R av (mm)", "55.5"},     {"No. tubes,vol (ml)", "8 x 6.5"},
    {"capacity (ml)", "52"},       {"k factor", "15"},        {"RPM at RCF:", ""},
    {"RCF at RPM:", ""},
};

TEST_F(ScreenReaderBus, TheMainWindowIsReadWithEveryValueUnderItsCaption)
{
    const Node main = window("Rotaglen 1.0");
    EXPECT_EQ(bus.role(main).toStdString(), "frame");
    for (const Captioned& row : kAtStart) {
        SCOPED_TRACE(row.caption);
        const Node value = valueCaptionedBy(main, QString::fromUtf8(row.caption));
        EXPECT_EQ(bus.role(value).toStdString(), "label");
        EXPECT_EQ(bus.name(value).toStdString(), row.value);
        EXPECT_EQ(bus.description(value).toStdString(), row.caption);
        const std::vector<Node> captions = bus.related(value, kLabelledBy);
        EXPECT_NE(
            std::find(captions.begin(), captions.end(), find(main, "label", QString::fromUtf8(row.caption))),
            captions.end());
    }
    EXPECT_EQ(bus.description(find(main, "label", QStringLiteral("Beckman Instruments"))).toStdString(),
              "manufacturer");
    EXPECT_EQ(bus.description(find(main, "combo box", QStringLiteral("Type 100Ti"))).toStdString(),
              "select rotor");
    for (const char* box : {"Input RPM:", "Input RCF:"})
        find(main, "text", QString::fromLatin1(box));
    for (const char* button :
         {"Beckman ", "Sorvall", "Other", "About", "Help", "Website", "calculate", "reset", "quit"})
        find(main, "push button", QString::fromLatin1(button));
}

TEST_F(ScreenReaderBus, AScreenReaderWorksTheCalculatorAndReadsTheResult)
{
    const Node main = window("Rotaglen 1.0");
    bus.press(find(main, "push button", QStringLiteral("Sorvall")));
    ASSERT_TRUE(WaitUntil([&] {
        return bus.name(valueCaptionedBy(main, QStringLiteral("max speed (rpm)"))) == QLatin1String("90000");
    }));
    bus.setText(find(main, "text", QStringLiteral("Input RCF:")), QStringLiteral("10000"));
    const Node rpm = valueCaptionedBy(main, QStringLiteral("RPM at RCF:"));
    EXPECT_FALSE(nameChanges.heardOf(rpm.path)) << "the result was announced before there was one";
    bus.press(find(main, "push button", QStringLiteral("calculate")));
    // T-890's R max is 76.5 mm: 1000 x sqrt(10000 / (1.117 x 76.5)) = 10818.1.
    EXPECT_TRUE(WaitUntil([&] { return bus.name(rpm) == QLatin1String("10818"); }))
        << bus.name(rpm).toStdString();
    EXPECT_EQ(bus.name(valueCaptionedBy(main, QStringLiteral("RCF at RPM:"))).toStdString(), "10000");
    // The screen reader was told, so what it holds of the window is not left stale.
    EXPECT_TRUE(WaitUntil([&] { return nameChanges.heardOf(rpm.path); }))
        << nameChanges.paths.size() << " name changes of other objects heard";

    bus.press(find(main, "push button", QStringLiteral("quit")));
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(ScreenReaderBus, TheWebsiteQuestionIsADialogThatReadsItsQuestion)
{
    bus.press(find(window("Rotaglen 1.0"), "push button", QStringLiteral("Website")));
    ASSERT_TRUE(WaitUntil([this] { return findWindow("https://www.example.org/").has_value(); }));
    const Node website = window("https://www.example.org/");
    EXPECT_EQ(bus.role(website).toStdString(), "dialog");
    find(website, "label",
         QStringLiteral("This requires a web browser and internet connection. Do you wish to continue?"));
    bus.press(find(website, "push button", QStringLiteral("No")));
    EXPECT_TRUE(WaitUntil([this] { return !findWindow("https://www.example.org/").has_value(); }));
}

} // namespace

#include "ScreenReaderBusTest.moc"

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <rotaglen executable>\n", argv[0]);
        return 2;
    }
    programPath = QString::fromLocal8Bit(argv[1]);
    return RUN_ALL_TESTS();
}
