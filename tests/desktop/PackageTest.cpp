// The Debian package that `cpack -G DEB` builds from the install, made by the ctest fixture: its
// name and version, the dependencies dpkg-shlibdeps read from the binary, and its contents.

#include "DesktopTools.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using rotaglen::desktoptest::runTool;

namespace {

QString thePackage()
{
    const QStringList debs =
        QDir(QStringLiteral(ROTAGLEN_DEB_DIR)).entryList({QStringLiteral("*.deb")}, QDir::Files);
    return debs.size() == 1 ? QStringLiteral(ROTAGLEN_DEB_DIR "/") + debs.front() : QString();
}

QString field(const QString& deb, const QString& name)
{
    const auto result = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, name});
    return result.exitCode == 0 ? result.output.trimmed() : QString();
}

// "libc6 (>= 2.34), libqt6core6 (>= 6.2.0), qt6-qpa-plugins" -> the package names alone.
QSet<QString> dependedOnPackages(const QString& depends)
{
    QSet<QString> packages;
    for (const QString& clause : depends.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // An alternative "a | b" is satisfied by its first choice on this machine's distribution.
        const QString first = clause.split(QLatin1Char('|')).front().trimmed();
        packages.insert(first.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0));
    }
    return packages;
}

TEST(DebPackage, IsNamedForTheProgramVersionAndMachine)
{
    const QString deb = thePackage();
    ASSERT_FALSE(deb.isEmpty()) << "expected exactly one .deb in " ROTAGLEN_DEB_DIR;
    const auto architecture = runTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    ASSERT_EQ(architecture.exitCode, 0) << architecture.output.toStdString();

    EXPECT_EQ(field(deb, QStringLiteral("Package")), QStringLiteral("rotaglen"));
    EXPECT_EQ(field(deb, QStringLiteral("Version")), QStringLiteral(ROTAGLEN_VERSION));
    EXPECT_EQ(field(deb, QStringLiteral("Architecture")), architecture.output.trimmed());
}

TEST(DebPackage, HoldsTheInstalledFilesBelowUsr)
{
    const QString deb = thePackage();
    ASSERT_FALSE(deb.isEmpty());
    const auto listing = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();

    QSet<QString> files;
    for (const QString& line : listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString path = line.section(QLatin1Char(' '), -1);
        if (line.startsWith(QLatin1Char('-')))
            files.insert(path);
    }
    QSet<QString> expected{QStringLiteral("./usr/bin/rotaglen"),
                           QStringLiteral("./usr/share/applications/rotaglen.desktop"),
                           QStringLiteral("./usr/share/metainfo/org.example.rotaglen.metainfo.xml")};
    for (int size : {32, 64, 128, 256})
        expected.insert(QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/rotaglen.png").arg(size));
    EXPECT_EQ(files, expected) << listing.output.toStdString();
}

class PackagedBinary : public testing::Test {
protected:
    void SetUp() override
    {
        const QString deb = thePackage();
        ASSERT_FALSE(deb.isEmpty());
        ASSERT_TRUE(unpacked.isValid());
        const auto extract =
            runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), deb, unpacked.path()});
        ASSERT_EQ(extract.exitCode, 0) << extract.output.toStdString();
        binary = unpacked.filePath(QStringLiteral("usr/bin/rotaglen"));
        depends = field(deb, QStringLiteral("Depends"));
    }

    QTemporaryDir unpacked;
    QString binary;
    QString depends;
};

// Each library the binary asks the loader for must come from a package the .deb depends on; that
// is what reading the dependencies from the binary guarantees and a hand-written list forgets.
TEST_F(PackagedBinary, DependsOnThePackageOfEveryLibraryItLinks)
{
    const auto dynamic = runTool(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), binary});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.output.toStdString();
    const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
    QStringList libraries;
    for (auto it = needed.globalMatch(dynamic.output); it.hasNext();)
        libraries.append(it.next().captured(1));
    ASSERT_TRUE(libraries.contains(QStringLiteral("libQt6Widgets.so.6"))) << dynamic.output.toStdString();

    const QSet<QString> packages = dependedOnPackages(depends);
    for (const QString& library : libraries) {
        const auto owner =
            runTool(QStringLiteral("dpkg"), {QStringLiteral("--search"), QStringLiteral("*/") + library});
        ASSERT_EQ(owner.exitCode, 0) << library.toStdString() << ": " << owner.output.toStdString();
        QSet<QString> owners;
        for (const QString& line : owner.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            owners.insert(line.section(QLatin1Char(':'), 0, 0));
        EXPECT_TRUE(owners.intersects(packages))
            << library.toStdString() << " comes from "
            << QStringList(owners.values()).join(QLatin1Char(',')).toStdString()
            << ", which is not in Depends: " << depends.toStdString();
    }
    // Detected dependencies carry the lowest version that provides the symbols the binary uses.
    EXPECT_TRUE(depends.contains(QRegularExpression(QStringLiteral(R"(libqt6widgets6 \(>= [0-9.~]+\))"))))
        << depends.toStdString();
}

TEST_F(PackagedBinary, DependsOnWhatItLoadsAtRunTime)
{
    // Qt opens its window through a plugin it loads by name at start, and finds the design font by
    // name: no library dependency reveals either. Without the plugin the program stops before
    // showing anything; without the font its texts no longer fit their boxes.
    for (const QString& package : {QStringLiteral("qt6-qpa-plugins"), QStringLiteral("fonts-liberation")})
        EXPECT_TRUE(dependedOnPackages(depends).contains(package)) << depends.toStdString();
}

TEST_F(PackagedBinary, FindsItsLibrariesOnTheSystemPathOnly)
{
    const auto dynamic = runTool(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), binary});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.output.toStdString();
    ASSERT_TRUE(dynamic.output.contains(QStringLiteral("(NEEDED)")));
    EXPECT_FALSE(dynamic.output.contains(QStringLiteral("(RPATH)"))) << dynamic.output.toStdString();
    EXPECT_FALSE(dynamic.output.contains(QStringLiteral("(RUNPATH)"))) << dynamic.output.toStdString();
}

TEST_F(PackagedBinary, IsStrippedOfDebugInformation)
{
    const auto sections = runTool(QStringLiteral("readelf"), {QStringLiteral("--section-headers"), binary});
    ASSERT_EQ(sections.exitCode, 0) << sections.output.toStdString();
    EXPECT_TRUE(sections.output.contains(QStringLiteral(".text")));
    EXPECT_FALSE(sections.output.contains(QStringLiteral(".debug_info")));
}

} // namespace
