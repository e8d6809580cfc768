#pragma once

#include <QLocale>
#include <QPointer>
#include <QString>

#include "calculator/DateLine.h"
#include "calculator/UserMessages.h"

class QWidget;

// The desktop's side of the calculator's outside world: its message boxes, its clock and the
// user's locale.
namespace rotaglen {

// A modal message box with the message's prompt, title and icon and a single OK button. While it
// is open no window of the program takes input; it returns once the user has dismissed it.
class QtMessageBox final : public MessageBox {
public:
    explicit QtMessageBox(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    void show(const Message& message) override;

private:
    QPointer<QWidget> owner_; // the box is centred over it while it is open
};

class SystemClock final : public Clock {
public:
    LocalDateTime now() const override;
};

// The user's short date format, with the year always written in full, and the separator between
// hours and minutes of the user's time format.
class SystemDateLocale final : public DateLocale {
public:
    explicit SystemDateLocale(QLocale locale = QLocale::system()) : locale_(std::move(locale)) {}
    std::string shortDate(int year, int month, int day) const override;
    std::string timeSeparator() const override;

private:
    QLocale locale_;
};

// A date format with every run of year letters widened to four, so that a locale whose short
// date carries a two-digit year shows the whole year. Quoted literal text is left alone.
QString WithFullYear(const QString& dateFormat);

// What stands between the hour and the minutes of a time format, quotes removed; ":" where the
// format has nothing there.
QString TimeSeparatorOf(const QString& timeFormat);

} // namespace rotaglen
