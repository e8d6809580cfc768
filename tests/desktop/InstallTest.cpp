// What `cmake --install` puts below a prefix, staged in a scratch folder by the ctest fixture: the
// program, its desktop entry, its theme icons and its AppStream data, each where the desktop looks
// for them, and each accepted by the desktop's own checkers.

#include "DesktopTools.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using rotaglen::desktoptest::readDesktopEntry;
using rotaglen::desktoptest::runTool;

namespace {

const QString StageDir = QStringLiteral(ROTAGLEN_STAGE_DIR);
const QString DesktopEntry = QStringLiteral("share/applications/rotaglen.desktop");
const QString PlannerDesktopEntry = QStringLiteral("share/applications/rotaglen-planner.desktop");
const QString Metainfo = QStringLiteral("share/metainfo/org.example.rotaglen.metainfo.xml");
const int IconSizes[] = {32, 64, 128, 256};

QString staged(const QString& relative) { return StageDir + QLatin1Char('/') + relative; }

QString themeIcon(int size, const QString& name)
{
    return QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(name);
}

QSet<QString> stagedFiles()
{
    QSet<QString> files;
    QDirIterator it(StageDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(StageDir).relativeFilePath(it.next()));
    return files;
}

TEST(StagedInstall, HoldsExactlyTheProgramAndItsDesktopFiles)
{
    QSet<QString> expected{QStringLiteral("bin/rotaglen"),
                           DesktopEntry,
                           Metainfo,
                           QStringLiteral("share/man/man1/rotaglen.1"),
                           QStringLiteral("share/doc/rotaglen/copyright"),
                           QStringLiteral("share/doc/rotaglen/changelog"),
                           QStringLiteral("bin/rotaglen-cli"),
                           QStringLiteral("share/man/man1/rotaglen-cli.1.gz"),
                           QStringLiteral("share/bash-completion/completions/rotaglen-cli"),
                           QStringLiteral("bin/rotaglen-planner"),
                           QStringLiteral("lib/" ROTAGLEN_LIBRARY_ARCHITECTURE "/rotaglen/rotaglen-planner-charts.so"),
                           QStringLiteral("share/man/man1/rotaglen-planner.1"),
                           PlannerDesktopEntry};
    for (int size : IconSizes) {
        expected.insert(themeIcon(size, QStringLiteral("rotaglen")));
        expected.insert(themeIcon(size, QStringLiteral("rotaglen-planner")));
    }

    const QSet<QString> files = stagedFiles();
    for (const QString& missing : expected - files)
        ADD_FAILURE() << "not installed: " << missing.toStdString();
    // Anything more (the core library, test programs, headers) would land in users' systems.
    for (const QString& extra : files - expected)
        ADD_FAILURE() << "installed but not part of the program: " << extra.toStdString();
    for (const char* program : {"bin/rotaglen", "bin/rotaglen-cli", "bin/rotaglen-planner"})
        EXPECT_TRUE(QFileInfo(staged(QString::fromLatin1(program))).isExecutable()) << program;
}

// Every desktop entry the install puts in the menus. Hints count as faults too: the one for two main
// categories means a menu lists the program twice.
TEST(DesktopEntry, EveryEntryPassesDesktopFileValidateWithoutHints)
{
    const QDir applications(staged(QStringLiteral("share/applications")));
    const QStringList entries = applications.entryList({QStringLiteral("*.desktop")}, QDir::Files);
    ASSERT_TRUE(entries.contains(QFileInfo(DesktopEntry).fileName())) << entries.join(' ').toStdString();
    for (const QString& entry : entries) {
        const auto result = runTool(QStringLiteral("desktop-file-validate"), {applications.filePath(entry)});
        ASSERT_TRUE(result.started) << result.output.toStdString();
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        for (const QString& level :
             {QStringLiteral("error:"), QStringLiteral("warning:"), QStringLiteral("hint:")})
            EXPECT_FALSE(result.output.contains(level)) << result.output.toStdString();
    }
}

TEST(DesktopEntry, StartsTheInstalledProgramWithoutArguments)
{
    const auto keys = readDesktopEntry(staged(DesktopEntry));
    const QStringList command =
        keys.value(QStringLiteral("Exec")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(command.size(), 1) << "Exec=" << keys.value(QStringLiteral("Exec")).toStdString();
    EXPECT_FALSE(command.front().contains(QLatin1Char('%'))) << "the program takes no files or addresses";
    EXPECT_FALSE(command.front().contains(QLatin1Char('/'))) << "found on PATH, wherever the prefix is";
    EXPECT_TRUE(QFileInfo(staged(QStringLiteral("bin/") + command.front())).isExecutable())
        << command.front().toStdString() << " is not the installed program";
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));
}

TEST(DesktopEntry, NamesTheProgramAndItsMenus)
{
    const auto keys = readDesktopEntry(staged(DesktopEntry));
    EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Rotaglen"));
    EXPECT_FALSE(keys.value(QStringLiteral("Comment")).isEmpty());
}

// A menu files a program under each main category its entry names; Rotaglen belongs under Science
// alone. The additional categories only sort it within that menu.
TEST(DesktopEntry, ListedUnderScienceOnly)
{
    const QSet<QString> mainCategories{
        QStringLiteral("AudioVideo"),  QStringLiteral("Audio"),     QStringLiteral("Video"),
        QStringLiteral("Development"), QStringLiteral("Education"), QStringLiteral("Game"),
        QStringLiteral("Graphics"),    QStringLiteral("Network"),   QStringLiteral("Office"),
        QStringLiteral("Science"),     QStringLiteral("Settings"),  QStringLiteral("System"),
        QStringLiteral("Utility")};
    const QStringList categories = readDesktopEntry(staged(DesktopEntry))
                                       .value(QStringLiteral("Categories"))
                                       .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList named;
    for (const QString& category : categories)
        if (mainCategories.contains(category))
            named.append(category);
    EXPECT_EQ(named.join(QLatin1Char(';')).toStdString(), "Science") << categories.join(';').toStdString();
    EXPECT_GT(categories.size(), named.size()) << "no additional category to sort it within Science";
}

TEST(DesktopEntry, IconIsInstalledAtEveryThemeSize)
{
    const QString icon = readDesktopEntry(staged(DesktopEntry)).value(QStringLiteral("Icon"));
    ASSERT_FALSE(icon.isEmpty());
    // A theme name, not a file: the launcher then picks the size it needs.
    EXPECT_FALSE(icon.contains(QLatin1Char('/')) || icon.contains(QLatin1Char('.'))) << icon.toStdString();
    for (int size : IconSizes)
        EXPECT_TRUE(QFileInfo::exists(staged(themeIcon(size, icon)))) << themeIcon(size, icon).toStdString();
}

class ThemeIcon : public testing::TestWithParam<int> {};

// Every size is the program's own 32 x 32 picture: the 32 x 32 file pixel for pixel, the larger ones
// with each pixel grown into a square block, never smoothed into colours the picture does not have.
TEST_P(ThemeIcon, IsTheProgramIconGrownPixelForPixel)
{
    const int size = GetParam();
    const QImage design =
        QImage(QStringLiteral(ROTAGLEN_ICON_XPM), "XPM").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(design.size(), QSize(32, 32));
    const QImage icon = QImage(staged(themeIcon(size, QStringLiteral("rotaglen"))), "PNG")
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(size, size));

    const int scale = size / design.width();
    int wrongPixels = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb want = design.pixel(x / scale, y / scale);
            const QRgb got = icon.pixel(x, y);
            const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0 : want == got;
            if (!same && ++wrongPixels <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " is #" << std::hex << got
                              << ", the design has #" << want;
        }
    }
    EXPECT_EQ(wrongPixels, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThemeIcon, testing::ValuesIn(IconSizes),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "px";
                         });

TEST(Metainfo, PassesAppstreamValidation)
{
    // The file alone, and the file against the installed tree, which finds a desktop entry that the
    // metadata points to but that is not installed.
    const QList<QStringList> checks{
        {QStringLiteral("validate"), QStringLiteral("--no-net"), staged(Metainfo)},
        {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), StageDir}};
    for (const QStringList& arguments : checks) {
        const auto result = runTool(QStringLiteral("appstreamcli"), arguments);
        ASSERT_TRUE(result.started) << result.output.toStdString();
        EXPECT_EQ(result.exitCode, 0) << arguments.front().toStdString() << ":\n"
                                      << result.output.toStdString();
    }
}

TEST(Metainfo, DescribesThisReleaseOfTheInstalledProgram)
{
    QFile file(staged(Metainfo));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList releases;
    QStringList launchables;
    QStringList binaries;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QStringLiteral("release"))
            releases.append(xml.attributes().value(QStringLiteral("version")).toString());
        else if (xml.name() == QStringLiteral("launchable"))
            launchables.append(QStringLiteral("share/applications/") + xml.readElementText());
        else if (xml.name() == QStringLiteral("binary"))
            binaries.append(xml.readElementText());
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    ASSERT_FALSE(releases.isEmpty());
    EXPECT_EQ(releases.front(), QStringLiteral(ROTAGLEN_VERSION)) << "the newest release comes first";
    // The calculator's entry first: software centres launch the first one.
    EXPECT_EQ(launchables, (QStringList{DesktopEntry, PlannerDesktopEntry}));
    EXPECT_EQ(binaries, (QStringList{"rotaglen", "rotaglen-planner", "rotaglen-cli"}));
    for (const QString& binary : binaries)
        EXPECT_TRUE(QFileInfo(staged(QStringLiteral("bin/") + binary)).isExecutable())
            << binary.toStdString();
}

} // namespace
