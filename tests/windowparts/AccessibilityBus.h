#pragma once

// The desktop's accessibility bus (AT-SPI) as a screen reader uses it: switching accessibility on,
// finding a program on the bus, walking its objects, reading their names, roles, descriptions,
// texts and relations, and pressing and typing through their actions. For tests run inside
// dbus-run-session and xvfb-run, where the session bus starts the accessibility bus when it is
// first asked for.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <functional>
#include <optional>
#include <vector>

namespace rotaglen::testing {

inline constexpr auto kAccessible = "org.a11y.atspi.Accessible";

// One object on the accessibility bus.
struct Node {
    QString service;
    QString path;
    bool operator==(const Node&) const = default;
};

// The relation kinds of AT-SPI that a caption and its value share.
inline constexpr uint kLabelFor = 1;
inline constexpr uint kLabelledBy = 2;

// Switches the desktop's accessibility on, as starting a screen reader does; programs that start
// afterwards serve the accessibility bus.
inline bool SwitchAccessibilityOn()
{
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"),
                      QVariant::fromValue(QDBusVariant(true))});
    return QDBusConnection::sessionBus().call(set).type() != QDBusMessage::ErrorMessage;
}

inline QDBusConnection AccessibilityBus()
{
    QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // On a busy machine the session bus can be slow to start the accessibility bus it starts on
    // first use, and answer the first question with an error: ask again until it gives an address.
    const QDeadlineTimer deadline(60000);
    QString address;
    for (;;) {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(ask);
        if (reply.type() == QDBusMessage::ReplyMessage)
            address = reply.arguments().value(0).toString();
        if (!address.isEmpty() || deadline.hasExpired())
            break;
        QThread::msleep(100);
    }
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

    // What a text object holds, all of it.
    QString text(const Node& node) const
    {
        return call(node, "org.a11y.atspi.Text", "GetText", {0, -1}).arguments().value(0).toString();
    }

    std::vector<Node> children(const Node& node) const
    {
        const QDBusMessage reply = call(node, kAccessible, "GetChildren");
        return Nodes(qvariant_cast<QDBusArgument>(reply.arguments().value(0)));
    }

    // The program of this name among those the desktop's registry knows, once it has reached the bus.
    std::optional<Node> application(const QString& programName) const
    {
        const Node registry{QStringLiteral("org.a11y.atspi.Registry"),
                            QStringLiteral("/org/a11y/atspi/accessible/root")};
        for (const Node& application : children(registry)) {
            if (name(application) == programName)
                return application;
        }
        return std::nullopt;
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
// event loop, in its own time. Events from the bus are taken in meanwhile. The time is long enough
// for a program to start and reach the bus on a machine busy with other builds; a check that holds
// waits only as long as it takes.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 30000)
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

// Starts the program on the X server, in the C locale so that its figures read the same on every
// machine, with its error output left visible in the test's log. The caller waits for it to start.
inline void StartOnTheDesktop(QProcess& program, const QString& programPath)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(programPath, {});
}

// Ends the program if a test left it running, asking first and forcing it only if it will not go.
inline void EndProgram(QProcess& program)
{
    if (program.state() != QProcess::NotRunning) {
        program.terminate();
        if (!program.waitForFinished(5000))
            program.kill();
        program.waitForFinished(5000);
    }
}

} // namespace rotaglen::testing
