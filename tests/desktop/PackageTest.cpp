// The Debian package that `cpack -G DEB` builds from the install, made by the ctest fixture: its
// name and version, the dependencies dpkg-shlibdeps read from the binary, and its contents.

#include "DesktopTools.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using rotaglen::desktoptest::runTool;
using rotaglen::desktoptest::ToolResult;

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
    QSet<QString> expected{
        QStringLiteral("./usr/bin/rotaglen"),
        QStringLiteral("./usr/share/applications/rotaglen.desktop"),
        QStringLiteral("./usr/share/metainfo/org.example.rotaglen.metainfo.xml"),
        QStringLiteral("./usr/share/man/man1/rotaglen.1.gz"),
        QStringLiteral("./usr/share/doc/rotaglen/copyright"),
        QStringLiteral("./usr/share/doc/rotaglen/changelog.gz"),
        QStringLiteral("./usr/share/lintian/overrides/rotaglen"),
        QStringLiteral("./usr/bin/rotaglen-cli"),
        QStringLiteral("./usr/share/man/man1/rotaglen-cli.1.gz"),
        QStringLiteral("./usr/share/bash-completion/completions/rotaglen-cli"),
        QStringLiteral("./usr/bin/rotaglen-planner"),
        QStringLiteral("./usr/lib/" ROTAGLEN_LIBRARY_ARCHITECTURE "/rotaglen/rotaglen-planner-charts.so"),
        QStringLiteral("./usr/share/applications/rotaglen-planner.desktop"),
        QStringLiteral("./usr/share/man/man1/rotaglen-planner.1.gz")};
    for (int size : {32, 64, 128, 256}) {
        for (const char* icon : {"rotaglen", "rotaglen-planner"})
            expected.insert(QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/%2.png")
                                .arg(size)
                                .arg(QLatin1String(icon)));
    }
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
    // Qt opens its window through a plugin it loads by name at start, which no library dependency
    // reveals: without it the program stops before showing anything. rotaglen-cli loads SQLite
    // only when it first opens the lab's store. The design faces are built into the program, so it
    // needs no font package beside it.
    for (const QString& package : {QStringLiteral("qt6-qpa-plugins"), QStringLiteral("libsqlite3-0")})
        EXPECT_TRUE(dependedOnPackages(depends).contains(package)) << depends.toStdString();
    EXPECT_FALSE(depends.contains(QStringLiteral("fonts-"))) << depends.toStdString();
}

// A package named twice ("libsqlite3-0, ..., libsqlite3-0 (>= 3.7.14)") is a hand-written entry
// beside the one read from the binaries; the read one carries the version the symbols need.
TEST_F(PackagedBinary, NamesEachPackageItDependsOnOnce)
{
    QMap<QString, QStringList> clauses;
    for (const QString& clause : depends.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString first = clause.split(QLatin1Char('|')).front().trimmed();
        clauses[first.section(QLatin1Char(' '), 0, 0)].append(clause.trimmed());
    }
    for (auto it = clauses.cbegin(); it != clauses.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.value().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(depends.contains(QRegularExpression(QStringLiteral(R"(libsqlite3-0 \(>= [0-9.~]+\))"))))
        << depends.toStdString();
}

TEST(DebPackage, DescribesEveryProgramItShips)
{
    const QString description = field(thePackage(), QStringLiteral("Description"));
    for (const char* program : {"rotaglen-planner", "rotaglen-cli", "run planner", "calculator"})
        EXPECT_TRUE(description.contains(QLatin1String(program)))
            << program << " in " << description.toStdString();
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

// What Debian's archive checks before it takes a package. Errors and warnings are faults; so are
// the informational tags, which include the missing hardening and the compiler stamps left in a
// binary. The package's own overrides (usr/share/lintian/overrides) are honoured, each with its
// reason beside it.
ToolResult lintian(const QString& deb)
{
    return runTool(QStringLiteral("lintian"),
                   {QStringLiteral("--allow-root"), QStringLiteral("--fail-on"),
                    QStringLiteral("error,warning,info"), QStringLiteral("--display-info"),
                    QStringLiteral("--no-tag-display-limit"), deb},
                   300000);
}

TEST(DebPackage, PassesLintian)
{
    const QString deb = thePackage();
    ASSERT_FALSE(deb.isEmpty());
    const auto result = lintian(deb);
    ASSERT_TRUE(result.started) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains(
        QRegularExpression(QStringLiteral("^[EWI]: "), QRegularExpression::MultilineOption)))
        << result.output.toStdString();
}

// The same package with one of its faults put back must fail, so a clean lintian run above means
// the package is sound and not that lintian looked at nothing or ignored a level.
struct Spoiling {
    const char* name;
    const char* file; // relative to the unpacked package
    bool stampBinary; // put a compiler stamp back instead of removing the file
    const char* tag;  // what lintian must report
};

const Spoiling Spoilings[] = {
    {"NoCopyright", "usr/share/doc/rotaglen/copyright", false, "no-copyright-file"},
    {"NoChangelog", "usr/share/doc/rotaglen/changelog.gz", false, "no-changelog"},
    {"NoManualPage", "usr/share/man/man1/rotaglen.1.gz", false, "no-manual-page"},
    {"CompilerStampInBinary", "usr/bin/rotaglen", true, "binary-has-unneeded-section .comment"},
};

void PrintTo(const Spoiling& spoiling, std::ostream* out) { *out << spoiling.name; }

class SpoiledPackage : public testing::TestWithParam<Spoiling> {};

TEST_P(SpoiledPackage, FailsLintian)
{
    const Spoiling& spoiling = GetParam();
    const QString deb = thePackage();
    ASSERT_FALSE(deb.isEmpty());
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString tree = work.filePath(QStringLiteral("tree"));
    const auto unpack = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--raw-extract"), deb, tree});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.output.toStdString();

    const QString target = tree + QLatin1Char('/') + QString::fromUtf8(spoiling.file);
    ASSERT_TRUE(QFileInfo::exists(target)) << spoiling.file;
    if (spoiling.stampBinary) {
        const QString stamp = work.filePath(QStringLiteral("stamp"));
        QFile file(stamp);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GCC: (Debian) 12\n");
        file.close();
        const auto add = runTool(QStringLiteral("objcopy"), {QStringLiteral("--add-section"),
                                                             QStringLiteral(".comment=") + stamp, target});
        ASSERT_EQ(add.exitCode, 0) << add.output.toStdString();
    } else {
        ASSERT_TRUE(QFile::remove(target));
    }
    // The sums of the changed files no longer match; lintian would report that first.
    QFile::remove(tree + QStringLiteral("/DEBIAN/md5sums"));
    const QString spoiled = work.filePath(QStringLiteral("spoiled.deb"));
    const auto pack = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--root-owner-group"),
                                                           QStringLiteral("--build"), tree, spoiled});
    ASSERT_EQ(pack.exitCode, 0) << pack.output.toStdString();

    const auto result = lintian(spoiled);
    ASSERT_TRUE(result.started) << result.output.toStdString();
    EXPECT_NE(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QString::fromUtf8(spoiling.tag))) << result.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, SpoiledPackage, testing::ValuesIn(Spoilings),
                         [](const testing::TestParamInfo<Spoiling>& info) { return info.param.name; });

// Every program the package installs, in whatever folder, as the loader sees it.
QStringList programsIn(const QString& root)
{
    QStringList programs;
    for (const QString& folder : {QStringLiteral("usr/bin"), QStringLiteral("usr/sbin")}) {
        const QDir dir(root + QLatin1Char('/') + folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Executable))
            programs.append(dir.filePath(name));
    }
    return programs;
}

// Each program is built the way the distribution builds its own: its code loads at a random
// address (PIE), every symbol is bound at start and the relocations then made read-only (full
// RELRO), and no compiler stamp is left in it.
TEST_F(PackagedBinary, EveryProgramIsHardened)
{
    const QStringList programs = programsIn(unpacked.path());
    ASSERT_TRUE(programs.contains(binary)) << programs.join(QLatin1Char(' ')).toStdString();
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        const auto headers =
            runTool(QStringLiteral("readelf"),
                    {QStringLiteral("--program-headers"), QStringLiteral("--dynamic"),
                     QStringLiteral("--section-headers"), QStringLiteral("--wide"), program});
        ASSERT_EQ(headers.exitCode, 0) << headers.output.toStdString();
        const QString& text = headers.output;
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(\(FLAGS_1\)\s+Flags:.*\bPIE\b)"))))
            << "not a position-independent executable";
        EXPECT_TRUE(text.contains(
            QRegularExpression(QStringLiteral(R"(^\s*GNU_RELRO\b)"), QRegularExpression::MultilineOption)))
            << "no read-only relocations";
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(\(FLAGS\)\s+.*\bBIND_NOW\b)"))))
            << "symbols bound lazily, so the relocations stay writable";
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral(R"(\]\s+\.comment\s)"))))
            << "compiler stamp left in the binary";
    }
}

// The newest entry of the packaged changelog is this release: a version raised without a word in
// the changelog tells users nothing of what changed.
TEST_F(PackagedBinary, ChangelogOpensWithThisRelease)
{
    const auto changelog = runTool(
        QStringLiteral("gzip"),
        {QStringLiteral("-dc"), unpacked.filePath(QStringLiteral("usr/share/doc/rotaglen/changelog.gz"))});
    ASSERT_EQ(changelog.exitCode, 0) << changelog.output.toStdString();
    const QString first = changelog.output.section(QLatin1Char('\n'), 0, 0);
    const auto heading =
        QRegularExpression(QStringLiteral(R"(^rotaglen \(([^)]+)\) \S+; urgency=\S+$)")).match(first);
    ASSERT_TRUE(heading.hasMatch()) << first.toStdString();
    EXPECT_EQ(heading.captured(1), QStringLiteral(ROTAGLEN_VERSION));
}

// A font built into a program travels with it, and its licence asks that its notice and licence
// go along. Each face below is recognised by the notice in its own name table.
struct BundledFont {
    const char* name;
    QByteArray noticeInFont;   // as the font file carries it
    QString noticeInCopyright; // as the copyright file must repeat it
    QString licence;           // the short name of its License paragraph
};

TEST_F(PackagedBinary, CopyrightCoversEveryBundledFont)
{
    const BundledFont fonts[] = {
        {"Liberation 2", QByteArrayLiteral("Copyright (c) 2012 Red Hat, Inc."),
         QStringLiteral("Copyright (c) 2012 Red Hat, Inc. with Reserved Font Name Liberation."),
         QStringLiteral("OFL-1.1")},
        // The first Liberation faces are under the GPL with a font exception, whose terms a
        // program of another licence cannot meet by a notice alone.
        {"Liberation 1", QByteArrayLiteral("Copyright (c) 2007 Red Hat, Inc."),
         QStringLiteral("Copyright (c) 2007 Red Hat, Inc."), QStringLiteral("GPL-2-with-font-exception")},
    };
    QFile copyrightFile(unpacked.filePath(QStringLiteral("usr/share/doc/rotaglen/copyright")));
    ASSERT_TRUE(copyrightFile.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString copyright = QString::fromUtf8(copyrightFile.readAll());

    for (const QString& program : programsIn(unpacked.path())) {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << program.toStdString();
        const QByteArray contents = file.readAll();
        for (const BundledFont& font : fonts) {
            if (!contents.contains(font.noticeInFont))
                continue;
            SCOPED_TRACE(program.toStdString() + " bundles " + font.name);
            EXPECT_TRUE(copyright.contains(font.noticeInCopyright)) << copyright.toStdString();
            // The licence's whole text, not its name alone.
            const QRegularExpression paragraph(
                QStringLiteral("^License: %1\n( .*\n){20,}").arg(QRegularExpression::escape(font.licence)),
                QRegularExpression::MultilineOption);
            EXPECT_TRUE(copyright.contains(paragraph)) << copyright.toStdString();
        }
    }
}

} // namespace
