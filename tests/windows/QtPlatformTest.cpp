#include <QDesktopServices>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QUrl>

#include "app/QtPlatform.h"
#include "infowindows/BuildSettings.h"
#include "infowindows/WebsiteOpener.h"
#include "tests/windows/WindowTestSupport.h"

namespace rotaglen::testing {
namespace {

// What the open message box showed, read while it is open, after which OK is clicked.
struct SeenBox {
    bool seen = false;
    bool modal = false;
    QString prompt;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<QString> buttons;
};

SeenBox ShowAndDismiss(QtMessageBox& box, const Message& message)
{
    SeenBox seen;
    QTimer::singleShot(0, [&seen] {
        auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!open)
            return;
        seen.seen = true;
        seen.modal = open->isModal() && open->windowModality() == Qt::ApplicationModal;
        seen.prompt = open->text();
        seen.title = open->windowTitle();
        seen.icon = open->icon();
        for (QAbstractButton* button : open->buttons())
            seen.buttons.push_back(button->text().remove(QLatin1Char('&')));
        QTest::mouseClick(open->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTimer::singleShot(5000, [] {
        if (QWidget* stuck = QApplication::activeModalWidget())
            stuck->close();
    });
    box.show(message);
    return seen;
}

TEST(QtMessageBox, ShowsTheMessageModallyWithASingleOkAndReturnsWhenDismissed)
{
    QtMessageBox box;
    for (const Message& message : {kEnterData, kRpmTooHigh, kRcfTooHigh}) {
        const SeenBox seen = ShowAndDismiss(box, message);
        ASSERT_TRUE(seen.seen) << message.prompt;
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.prompt.toStdString(), message.prompt);
        EXPECT_EQ(seen.title.toStdString(), message.title);
        EXPECT_EQ(seen.icon,
                  message.icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information);
        EXPECT_EQ(seen.buttons, std::vector<QString>{QStringLiteral("OK")});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A desktop theme that puts an icon on every dialog button, as some do: a check mark beside "OK".
class IconsOnDialogButtons final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_DialogOkButton) {
            QPixmap check(16, 16);
            check.fill(Qt::darkGreen);
            return QIcon(check);
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

// The box shows its information or warning icon; its OK button carries its text alone.
TEST(QtMessageBox, KeepsItsIconInTheBoxAndNoneOnItsButton)
{
    const QString styleName = QApplication::style()->name();
    QApplication::setStyle(new IconsOnDialogButtons(QStyleFactory::create(styleName)));
    QtMessageBox box;
    for (const Message& message : {kEnterData, kRpmTooHigh}) {
        bool seen = false;
        bool buttonIcon = true;
        bool boxIcon = false;
        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!open)
                return;
            seen = true;
            buttonIcon = !open->button(QMessageBox::Ok)->icon().isNull();
            boxIcon = !open->iconPixmap().isNull();
            QTest::mouseClick(open->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTimer::singleShot(5000, [] {
            if (QWidget* stuck = QApplication::activeModalWidget())
                stuck->close();
        });
        box.show(message);
        ASSERT_TRUE(seen) << message.prompt;
        EXPECT_FALSE(buttonIcon) << message.prompt;
        EXPECT_TRUE(boxIcon) << message.prompt;
    }
    QApplication::setStyle(QStyleFactory::create(styleName));
}

// The main window as the program makes it, with the desktop's own message box: the warning is
// on the screen with the refused value in view, and the other fields are emptied after OK.
TEST(QtMessageBox, TheRealMainWindowWarnsThenEmptiesAfterOk)
{
    Form1 window;
    Activate(window);
    auto* rpm = window.findChild<QLineEdit*>(QStringLiteral("Text10"));
    auto* rcf = window.findChild<QLineEdit*>(QStringLiteral("Text9"));
    QTest::mouseClick(rpm, Qt::LeftButton);
    QTest::keyClicks(rpm, "100001");
    rcf->setText("5000");
    QString title;
    QString rcfWhileOpen;
    QTimer::singleShot(0, [&] {
        auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!open)
            return;
        title = open->windowTitle();
        rcfWhileOpen = rcf->text();
        QTest::keyClick(open, Qt::Key_Return);
    });
    QTest::keyClick(rpm, Qt::Key_Return);
    EXPECT_EQ(title, "RPM");
    EXPECT_EQ(rcfWhileOpen, "5000");
    EXPECT_EQ(rcf->text(), "");
    EXPECT_EQ(rpm->text(), "100001");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(SystemDateLocale, WritesTheShortDateWithTheFullYearAndTheLocalesTimeSeparator)
{
    struct Case {
        QLocale locale;
        const char* date;
        const char* separator;
    };
    const Case kCases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/7/2026", ":"},
        {QLocale(QLocale::German, QLocale::Germany), "07.03.2026", ":"},
        {QLocale(QLocale::Finnish, QLocale::Finland), "7.3.2026", "."},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "07/03/2026", ":"},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "2026. 3. 7.", ":"},
    };
    for (const Case& c : kCases) {
        const SystemDateLocale locale(c.locale);
        EXPECT_EQ(locale.shortDate(2026, 3, 7), c.date) << c.locale.name().toStdString();
        EXPECT_EQ(locale.timeSeparator(), c.separator) << c.locale.name().toStdString();
    }
    const SystemDateLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(DateLineText({2026, 3, 7, 0, 5}, us), "3/7/2026 12:05 AM");
}

TEST(SystemDateLocale, FormatRulesForYearAndSeparator)
{
    const std::pair<const char*, const char*> kYears[] = {
        {"M/d/yy", "M/d/yyyy"},     {"dd.MM.yyyy", "dd.MM.yyyy"}, {"yy. M. d.", "yyyy. M. d."},
        {"d 'y' yy", "d 'y' yyyy"}, {"y-MM-dd", "yyyy-MM-dd"},
    };
    for (const auto& [format, full] : kYears)
        EXPECT_EQ(WithFullYear(QString::fromLatin1(format)).toStdString(), full) << format;
    const std::pair<const char*, const char*> kSeparators[] = {
        {"h:mm AP", ":"}, {"H.mm", "."}, {"HH 'h' mm", " h "}, {"AP h:mm", ":"}, {"HHmm", ":"}, {"", ":"},
    };
    for (const auto& [format, separator] : kSeparators)
        EXPECT_EQ(TimeSeparatorOf(QString::fromLatin1(format)).toStdString(), separator) << format;
}

TEST(SystemClock, GivesTheLocalTimeOfNow)
{
    const QDateTime before = QDateTime::currentDateTime();
    const LocalDateTime now = SystemClock().now();
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime read(QDate(now.year, now.month, now.day), QTime(now.hour, now.minute));
    EXPECT_GE(read, before.addSecs(-60));
    EXPECT_LE(read, after);
}

// The desktop's handler for web addresses, replaced so that no browser starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> caught;
public slots:
    void catchUrl(const QUrl& url) { caught.push_back(url); }
};

TEST(DesktopBrowser, PassesOnlyWebAddressesToTheDesktop)
{
    UrlCatcher catcher;
    for (const char* scheme : {"https", "http", "file", "mailto", "javascript"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "catchUrl");
    DesktopBrowser browser;
    browser.open(WebsiteAddress);
    browser.open("http://www.example.org/a page");
    browser.open("file:///etc/passwd");
    browser.open("mailto:someone@example.org");
    browser.open("javascript:alert(1)");
    browser.open("https://");
    browser.open("");
    for (const char* scheme : {"https", "http", "file", "mailto", "javascript"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    ASSERT_EQ(catcher.caught.size(), 1u);
    EXPECT_EQ(catcher.caught[0], QUrl(QStringLiteral("https://www.example.org/")));
}

TEST(BuildSettings, TheWebsiteIsAPlainWebAddress)
{
    static_assert(IsPlainWebAddress("https://www.example.org/"));
    static_assert(IsPlainWebAddress("http://example.org"));
    static_assert(!IsPlainWebAddress("file:///etc/passwd"));
    static_assert(!IsPlainWebAddress("https://"));
    static_assert(!IsPlainWebAddress("https://example.org/a b"));
    static_assert(!IsPlainWebAddress("https://example.org/\"; rm"));
    static_assert(!IsPlainWebAddress("ftp://example.org/"));
    EXPECT_TRUE(IsPlainWebAddress(WebsiteAddress));
}

} // namespace
} // namespace rotaglen::testing

#include "QtPlatformTest.moc"
