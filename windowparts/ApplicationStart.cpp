#include "windowparts/ApplicationStart.h"

#include <QByteArray>
#include <QMessageLogContext>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace rotaglen {

namespace {

// Qt reports a display it cannot open with a few warnings and then a fatal message, after which
// it aborts. While the application is being created, its messages are held back: a fatal one is
// replaced by one line and a plain exit, and the others are passed on once the application
// stands.
class StartMessages {
public:
    explicit StartMessages(std::string programName)
    {
        programName_ = std::move(programName);
        previous_ = qInstallMessageHandler(&StartMessages::Hold);
    }

    ~StartMessages()
    {
        qInstallMessageHandler(previous_);
        std::vector<HeldMessage> held;
        {
            const std::lock_guard lock(mutex_);
            held.swap(held_);
        }
        for (const HeldMessage& message : held) {
            const QMessageLogContext context(message.file.constData(), message.line,
                                             message.function.constData(), message.category.constData());
            previous_(message.type, context, message.text);
        }
    }

    StartMessages(const StartMessages&) = delete;
    StartMessages& operator=(const StartMessages&) = delete;

private:
    struct HeldMessage {
        QtMsgType type = QtDebugMsg;
        QByteArray file;
        int line = 0;
        QByteArray function;
        QByteArray category;
        QString text;
    };

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s: no display could be opened\n", programName_.c_str());
            std::_Exit(1);
        }
        HeldMessage message;
        message.type = type;
        message.file = context.file;
        message.line = context.line;
        message.function = context.function;
        message.category = context.category;
        message.text = text;
        const std::lock_guard lock(mutex_);
        held_.push_back(std::move(message));
    }

    static inline std::string programName_;
    static inline QtMessageHandler previous_ = nullptr;
    static inline std::mutex mutex_;
    static inline std::vector<HeldMessage> held_;
};

} // namespace

std::unique_ptr<QApplication> OpenApplication(char* programName)
{
    // Qt keeps both for the life of the application.
    static char fallbackName[] = "rotaglen";
    static int argc = 1;
    static char* argv[] = {programName && *programName ? programName : fallbackName, nullptr};
    const StartMessages held{std::filesystem::path(argv[0]).filename().string()};
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace rotaglen
