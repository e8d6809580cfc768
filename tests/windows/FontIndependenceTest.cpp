#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <iostream>
#include <string_view>

#include "app/Startup.h"
#include "tests/windows/WindowTestSupport.h"

// The windows are sized for the Liberation faces. On a desktop without them (a source or staged
// install, a desktop of another kind) a substitute face would take more room and cut captions off,
// so the program brings its own: the four windows must come out pixel for pixel the same whether
// the desktop has the faces or not. Each picture is taken by this program started again, once
// with the desktop's fonts and once with a font configuration that hides the Liberation faces.
namespace rotaglen::testing {
namespace {

constexpr auto kGrab = "--grab";                    // --grab FOLDER: save the windows' pictures there
constexpr auto kHasLiberation = "--has-liberation"; // print whether the desktop has the faces

// The desktop's own configuration, minus every Liberation face.
QString WriteConfigurationWithoutLiberation(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(
        QStringLiteral("<?xml version=\"1.0\"?>\n"
                       "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                       "<fontconfig>\n"
                       "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                       "  <selectfont><rejectfont>\n"
                       "    <glob>*/liberation*</glob><glob>*/Liberation*</glob>\n"
                       "    <pattern><patelt name=\"family\"><string>Liberation Sans</string></patelt>"
                       "</pattern>\n"
                       "    <pattern><patelt name=\"family\"><string>Liberation Serif</string></patelt>"
                       "</pattern>\n"
                       "  </rejectfont></selectfont>\n"
                       "  <cachedir>%1</cachedir>\n"
                       "</fontconfig>\n")
            .arg(folder.filePath(QStringLiteral("cache")))
            .toUtf8());
    return path;
}

// This program started again in `mode`, with FONTCONFIG_FILE set to `fontConfiguration` when
// one is given; its standard output.
QByteArray RunAgain(const QStringList& mode, const QString& fontConfiguration)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!fontConfiguration.isEmpty())
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfiguration);
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationFilePath(), mode);
    EXPECT_TRUE(run.waitForFinished(60000)) << mode.join(' ').toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    return run.readAllStandardOutput();
}

constexpr const char* kWindows[] = {"Form1", "Form2", "Form3", "Form5"};

TEST(FontIndependence, TheWindowsLookTheSameWithoutTheDesktopsLiberationFaces)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString withoutLiberation = WriteConfigurationWithoutLiberation(folder);
    ASSERT_FALSE(withoutLiberation.isEmpty());
    ASSERT_EQ(RunAgain({QString::fromLatin1(kHasLiberation)}, withoutLiberation).trimmed(), "no")
        << "the font configuration still shows the Liberation faces";

    const QString desktop = folder.filePath(QStringLiteral("desktop"));
    const QString bare = folder.filePath(QStringLiteral("bare"));
    ASSERT_TRUE(QDir().mkpath(desktop) && QDir().mkpath(bare));
    RunAgain({QString::fromLatin1(kGrab), desktop}, {});
    RunAgain({QString::fromLatin1(kGrab), bare}, withoutLiberation);
    for (const char* name : kWindows) {
        SCOPED_TRACE(name);
        const QString file = QStringLiteral("%1.png").arg(QString::fromLatin1(name));
        const QImage expected = QImage(QDir(desktop).filePath(file)).convertToFormat(QImage::Format_RGB32);
        const QImage actual = QImage(QDir(bare).filePath(file)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(actual.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x)
                differing += actual.pixel(x, y) != expected.pixel(x, y);
        }
        EXPECT_EQ(differing, 0) << "pixels that differ without the desktop's Liberation faces";
    }
}

// The four windows as the program starts them, with the clock, the locale and the text cursor held
// still, saved as pictures into `folder`.
int Grab(const QString& folder)
{
    SetUpApplication();
    QApplication::setCursorFlashTime(0); // the cursor stays drawn instead of blinking
    RecordingMessageBox messages;
    const FixedClock clock{{2026, 3, 7, 9, 5}};
    const UsDateLocale locale;
    Form1 main(Form1::Services{messages, clock, locale, std::make_shared<RecordingBrowser>()});
    main.show();
    for (const auto& [button, name] :
         {std::pair{"Command6", "Form2"}, std::pair{"Command8", "Form3"}, std::pair{"Command7", "Form5"}})
        QTest::mouseClick(main.findChild<QWidget*>(QString::fromLatin1(button)), Qt::LeftButton);
    for (const char* name : kWindows) {
        const auto shown = VisibleWindows(QString::fromLatin1(name));
        if (shown.size() != 1 || !QTest::qWaitForWindowExposed(shown.front()))
            return 1;
        if (!shown.front()->grab().save(QDir(folder).filePath(QStringLiteral("%1.png").arg(name))))
            return 1;
    }
    CloseAllWindows();
    return 0;
}

} // namespace
} // namespace rotaglen::testing

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication application(argc, argv);
    if (argc == 2 && std::string_view(argv[1]) == rotaglen::testing::kHasLiberation) {
        // Asked before the program adds its own faces.
        const QStringList families = QFontDatabase::families();
        std::cout << (families.contains(QStringLiteral("Liberation Sans")) ||
                              families.contains(QStringLiteral("Liberation Serif"))
                          ? "yes"
                          : "no")
                  << '\n';
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == rotaglen::testing::kGrab)
        return rotaglen::testing::Grab(QString::fromLocal8Bit(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
