// Preloaded into a program under test (LD_PRELOAD), this notes the moment its first window has been
// painted and handed to the screen, together with the process's peak resident memory so far, writes
// both to the file descriptor named by ROTAGLEN_FIRST_FRAME_FD and ends the process. Being injected
// rather than linked in, it measures the shipped executable exactly as it starts, main() included.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

long peakResidentKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

void reportFirstFrame()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const char* fdText = std::getenv("ROTAGLEN_FIRST_FRAME_FD");
    const int fd = fdText != nullptr ? std::atoi(fdText) : STDOUT_FILENO;
    dprintf(fd, "%lld %ld\n", nanoseconds, peakResidentKiB());
    // Nothing after the first frame is being measured, and tearing the windows down would only
    // let a slow shutdown hold up the next run.
    std::_Exit(0);
}

class FirstFrameFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            seen = true;
            // A window's own paint event opens its repaint pass; the children are painted and the
            // finished frame is flushed to the screen in the same pass, so the frame is complete
            // when the event loop next takes a posted call.
            QMetaObject::invokeMethod(this, &reportFirstFrame, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool seen = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new FirstFrameFilter(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
