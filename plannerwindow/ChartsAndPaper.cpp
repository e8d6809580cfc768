#include "plannerwindow/ChartsAndPaper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace rotaglen::plannerwindow {

namespace {

struct Loaded {
    ChartsAndPaper* module = nullptr;
    QString problem;
};

// Where the install puts the module, seen from the program's own folder, then beside the program,
// where the build leaves it: both places are as trusted as the program itself.
Loaded Load()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString places[] = {folder + QStringLiteral("/" ROTAGLEN_CHARTS_MODULE_FROM_BINDIR),
                              folder + QStringLiteral("/" ROTAGLEN_CHARTS_MODULE_NAME)};
    for (const QString& place : places) {
        if (!QFileInfo::exists(place))
            continue;
        QLibrary library(place);
        const auto entry =
            reinterpret_cast<ChartsAndPaper* (*)()>(library.resolve("rotaglen_planner_charts_and_paper"));
        if (!entry)
            return {nullptr, library.errorString()};
        return {entry(), {}};
    }
    return {nullptr, QStringLiteral("%1 is not installed with the program")
                         .arg(QStringLiteral(ROTAGLEN_CHARTS_MODULE_NAME))};
}

} // namespace

ChartsAndPaper* LoadChartsAndPaper(QString* problem)
{
    static const Loaded loaded = Load();
    if (!loaded.module && problem)
        *problem = loaded.problem;
    return loaded.module;
}

} // namespace rotaglen::plannerwindow
