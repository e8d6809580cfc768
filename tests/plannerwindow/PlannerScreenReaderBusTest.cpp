// Starts the built planner on a real X server with the desktop's accessibility bus (AT-SPI), as a
// blind user's desktop runs it, and does over the bus what a screen reader does: finds the window,
// the boxes by their names and the figures by their captions, types and reads what follows.
//
//   planner_screen_reader_bus_test <path of the rotaglen-planner executable>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "planner/Planner.h"
#include "planner/PlannerText.h"

namespace {

QString programPath;

constexpr auto kAccessible = "org.a11y.atspi.Accessible";

// One object on the accessibility bus.
struct Node {
    QString service;
    QString path;
    bool operator==(const Node&) const = default;
};

// The relation kinds of AT-SPI that a caption and its value share.
constexpr uint kLabelFor = 1;

// Switches the desktop's accessibility on, as starting a screen reader does; programs that start
// afterwards serve the accessibility bus.
bool SwitchAccessibilityOn()
{
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"),
                      QVariant::fromValue(QDBusVariant(true))});
    return QDBusConnection::sessionBus().call(set).type() != QDBusMessage::ErrorMessage;
}

QDBusConnection AccessibilityBus()
{
    QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(ask);
    const QString address = reply.arguments().value(0).toString();
    return QDBusConnection::connectToBus(address, QStringLiteral("a11y"));
}

class Bus {
public:
    Bus() : bus_(AccessibilityBus()) {}
    bool connected() const { return bus_.isConnected(); }
    QDBusConnection connection() const { return bus_; }

    QDBusMessage call(const Node& node, const char* interface, const char* method,
                      const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            node.service, node.path, QString::fromLatin1(interface), QString::fromLatin1(method));
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, 5000);
    }

    QString property(const Node& node, const char* name) const
    {
        const QDBusMessage reply = call(node, "org.freedesktop.DBus.Properties", "Get",
                                        {QString::fromLatin1(kAccessible), QString::fromLatin1(name)});
        return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toString();
    }

    QString name(const Node& node) const { return property(node, "Name"); }
    QString description(const Node& node) const { return property(node, "Description"); }

    QString role(const Node& node) const
    {
        return call(node, kAccessible, "GetRoleName").arguments().value(0).toString();
    }

    std::vector<Node> children(const Node& node) const
    {
        const QDBusMessage reply = call(node, kAccessible, "GetChildren");
        return Nodes(qvariant_cast<QDBusArgument>(reply.arguments().value(0)));
    }

    // The objects `node` stands in `relation` to.
    std::vector<Node> related(const Node& node, uint relation) const
    {
        std::vector<Node> found;
        const QDBusMessage reply = call(node, kAccessible, "GetRelationSet");
        const QDBusArgument set = qvariant_cast<QDBusArgument>(reply.arguments().value(0));
        set.beginArray();
        while (!set.atEnd()) {
            uint kind = 0;
            set.beginStructure();
            set >> kind;
            std::vector<Node> targets = Nodes(set);
            set.endStructure();
            if (kind == relation)
                found.insert(found.end(), targets.begin(), targets.end());
        }
        set.endArray();
        return found;
    }

    // The first action of a button presses it.
    void press(const Node& node) const { call(node, "org.a11y.atspi.Action", "DoAction", {0}); }

    void setText(const Node& node, const QString& text) const
    {
        call(node, "org.a11y.atspi.EditableText", "SetTextContents", {text});
    }

    // Every object below `root`, depth first.
    std::vector<Node> below(const Node& root) const
    {
        std::vector<Node> all;
        const std::function<void(const Node&)> walk = [&](const Node& node) {
            for (const Node& child : children(node)) {
                all.push_back(child);
                walk(child);
            }
        };
        walk(root);
        return all;
    }

private:
    static std::vector<Node> Nodes(const QDBusArgument& argument)
    {
        std::vector<Node> nodes;
        argument.beginArray();
        while (!argument.atEnd()) {
            QString service;
            QDBusObjectPath path;
            argument.beginStructure();
            argument >> service >> path;
            argument.endStructure();
            nodes.push_back({service, path.path()});
        }
        argument.endArray();
        return nodes;
    }

    QDBusConnection bus_;
};

// Polls until `done` holds or the time is up; the program answers on the bus from its own
// event loop, in its own time. Events from the bus are taken in meanwhile.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return done();
}

class PlannerOverTheBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.connected()) << "no accessibility bus";
        ASSERT_TRUE(SwitchAccessibilityOn());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(programPath, {});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(WaitUntil([this] { return findWindow(); })) << "the window never reached the bus";
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(5000))
                program.kill();
            program.waitForFinished(5000);
        }
    }

    bool findWindow()
    {
        const Node registry{QStringLiteral("org.a11y.atspi.Registry"),
                            QStringLiteral("/org/a11y/atspi/accessible/root")};
        for (const Node& application : bus.children(registry)) {
            if (bus.name(application) != QLatin1String("rotaglen-planner"))
                continue;
            for (const Node& top : bus.children(application)) {
                if (bus.name(top) == QLatin1String("Rotaglen Run Planner")) {
                    window = top;
                    return true;
                }
            }
        }
        return false;
    }

    std::optional<Node> find(const char* role, const QString& name) const
    {
        for (const Node& node : bus.below(window)) {
            if (bus.role(node) == QLatin1String(role) && bus.name(node) == name)
                return node;
        }
        return std::nullopt;
    }

    QString textOf(const Node& node) const
    {
        return bus.call(node, "org.a11y.atspi.Text", "GetText", {0, -1}).arguments().value(0).toString();
    }

    Bus bus;
    QProcess program;
    Node window;
};

// A screen reader finds the boxes by their captions, types a speed and reads the RCF that follows,
// and reads each figure of the rotor with its caption.
TEST_F(PlannerOverTheBus, TheConversionIsWorkedAndReadByCaptions)
{
    EXPECT_EQ(bus.role(window).toStdString(), "frame");
    const std::optional<Node> speed = find("text", QStringLiteral("Speed (rpm)"));
    const std::optional<Node> rcf = find("text", QStringLiteral("RCF (x g)"));
    ASSERT_TRUE(speed && rcf);
    for (const char* box : {"Search", "Adapter height (mm)", "Radius in mm"})
        EXPECT_TRUE(find("text", QString::fromLatin1(box))) << box;

    const rotaglen::planner::Rotor& first = rotaglen::planner::RotorSet::Catalogue().all().front();
    bus.setText(*speed, QStringLiteral("30000"));
    const QString expected = QString::fromStdString(
        rotaglen::planner::WholeText(rotaglen::planner::ConvertSpeed(first, 30000)->rcfG));
    EXPECT_TRUE(WaitUntil([&] { return textOf(*rcf) == expected; })) << textOf(*rcf).toStdString();

    // Each figure is found through its caption's relation, never by its place on the screen.
    const std::pair<const char*, std::string> figures[] = {
        {"max speed (rpm)", first.texts.maxSpeed},
        {"k factor", first.texts.kFactor},
        {"RCF at R max (x g):",
         rotaglen::planner::WholeText(rotaglen::planner::ConvertSpeed(first, 30000)->rcfAtRMaxG)},
    };
    for (const auto& [caption, value] : figures) {
        SCOPED_TRACE(caption);
        const std::optional<Node> label = find("label", QString::fromLatin1(caption));
        ASSERT_TRUE(label);
        const std::vector<Node> labelled = bus.related(*label, kLabelFor);
        ASSERT_EQ(labelled.size(), 1u);
        EXPECT_TRUE(WaitUntil([&] { return bus.name(labelled.front()).toStdString() == value; }))
            << bus.name(labelled.front()).toStdString();
    }
    for (const char* tab : {"Convert", "Change rotor", "Pelleting", "Dense samples", "Compare"})
        EXPECT_TRUE(find("page tab", QString::fromLatin1(tab))) << tab;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <rotaglen-planner executable>\n", argv[0]);
        return 2;
    }
    programPath = QString::fromLocal8Bit(argv[1]);
    return RUN_ALL_TESTS();
}
