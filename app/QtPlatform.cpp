#include "app/QtPlatform.h"

#include <QAbstractButton>
#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QMessageBox>
#include <QTime>

#include "windowparts/ProgramIcon.h"
#include "windowparts/Utf8Text.h"

namespace rotaglen {

void QtMessageBox::show(const Message& message)
{
    const auto icon = message.icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information;
    QMessageBox box(icon, FromUtf8(message.title), FromUtf8(message.prompt), QMessageBox::Ok, owner_);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowIcon(ProgramIcon());
    // Some desktop themes put an icon on every dialog button, a check mark beside "OK". The box
    // already shows its information or warning icon; the button carries only its text.
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
    box.exec();
}

LocalDateTime SystemClock::now() const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute()};
}

std::string SystemDateLocale::shortDate(int year, int month, int day) const
{
    const QString format = WithFullYear(locale_.dateFormat(QLocale::ShortFormat));
    return locale_.toString(QDate(year, month, day), format).toStdString();
}

std::string SystemDateLocale::timeSeparator() const
{
    return TimeSeparatorOf(locale_.timeFormat(QLocale::ShortFormat)).toStdString();
}

QString WithFullYear(const QString& dateFormat)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < dateFormat.size(); ++i) {
        const QChar c = dateFormat.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u'y') {
            result += c;
            continue;
        }
        while (i + 1 < dateFormat.size() && dateFormat.at(i + 1) == u'y')
            ++i;
        result += QStringLiteral("yyyy");
    }
    return result;
}

QString TimeSeparatorOf(const QString& timeFormat)
{
    const auto isHour = [](QChar c) { return c == u'h' || c == u'H'; };
    qsizetype i = 0;
    while (i < timeFormat.size() && !isHour(timeFormat.at(i)))
        ++i;
    while (i < timeFormat.size() && isHour(timeFormat.at(i)))
        ++i;
    QString separator;
    for (; i < timeFormat.size() && timeFormat.at(i) != u'm'; ++i) {
        if (timeFormat.at(i) != u'\'')
            separator += timeFormat.at(i);
    }
    if (i == timeFormat.size() || separator.isEmpty())
        return QStringLiteral(":");
    return separator;
}

} // namespace rotaglen
