#include "plannerwindow/LogRunDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "plannerwindow/FieldBox.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/TypedNumber.h"

namespace rotaglen::plannerwindow {

using rotorlog::LogInput;

namespace {

struct BoxShown {
    LogInput input;
    const char* caption;     // with its access key
    const char* placeholder; // what an empty box means
};

constexpr BoxShown kBoxes[] = {
    {LogInput::At, "&When:", "e.g. 2026-03-01 14:30, your local time"},
    {LogInput::Rpm, "S&peed (rpm):", ""},
    {LogInput::Minutes, "&Minutes at speed:", ""},
    {LogInput::User, "&User:", ""},
    {LogInput::Density, "Sample &density (g/ml):", "not noted"},
    {LogInput::Temperature, "&Temperature (\u00b0C):", "not noted"},
    {LogInput::Note, "&Note:", "none"},
};

} // namespace

LogRunDialog::LogRunDialog(std::string serial, rotorlog::Instant now, Log log, QWidget* parent)
    : QDialog(parent), serial_(std::move(serial)), log_(std::move(log)), note_(new QLabel(this))
{
    setObjectName(QStringLiteral("logRunDialog"));
    setWindowTitle(QStringLiteral("Log a run of %1").arg(ShownAsOneLine(ToQString(serial_))));
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const BoxShown& shown : kBoxes) {
        const QString caption = QString::fromUtf8(shown.caption);
        auto* box = new FieldBox(SpokenCaption(caption), this);
        box->setPlaceholderText(QString::fromUtf8(shown.placeholder));
        grid->addWidget(Caption(caption, *box), row, 0);
        grid->addWidget(box, row++, 1);
        grid->addWidget(box->note(), row++, 1);
        boxes_[shown.input] = box;
    }
    box(LogInput::At)->setText(LocalTimeTyped(now));
    box(LogInput::User)->setText(AccountUser());
    note_->setObjectName(QStringLiteral("logRunNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setVisible(false);
    grid->addWidget(note_, row++, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    logButton_ = buttons->addButton(QStringLiteral("&Log run"), QDialogButtonBox::AcceptRole);
    logButton_->setDefault(true);
    grid->addWidget(buttons, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 36);
    connect(logButton_, &QPushButton::clicked, this, &LogRunDialog::tryLog);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box(LogInput::Rpm)->setFocus(Qt::OtherFocusReason);
}

FieldBox* LogRunDialog::box(LogInput input) const
{
    const auto found = boxes_.find(input);
    return found == boxes_.end() ? nullptr : found->second;
}

void LogRunDialog::clearMarks()
{
    for (const auto& [input, box] : boxes_)
        box->unmark();
    note_->clear();
    note_->setVisible(false);
}

void LogRunDialog::show(const rotorlog::LogRefusal& refusal)
{
    clearMarks();
    const QString reason = ShownAsOneLine(ToQString(refusal.reason));
    if (FieldBox* marked = box(refusal.input)) {
        marked->mark(reason);
        marked->setFocus(Qt::OtherFocusReason);
    } else {
        note_->setText(reason);
        note_->setVisible(true);
    }
    // Taller by a note's lines, rather than squeezing the lines above it; the user's width is kept.
    layout()->activate();
    const int needed =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
    if (needed > height())
        resize(width(), needed);
}

void LogRunDialog::tryLog()
{
    rotorlog::LoggedRun run;
    run.serial = serial_;
    const std::optional<rotorlog::Instant> at = TypedInstant(box(LogInput::At)->text());
    if (!at) {
        show({"give when it ran as a date and time, like 2026-03-01 14:30", LogInput::At});
        return;
    }
    run.at = *at;
    // A figure: needed for the speed and the time, and where a box is left empty, not noted.
    const auto figure = [this](LogInput input, bool needed, std::optional<double>& value) -> bool {
        const TypedNumber typed = ReadTypedNumber(box(input)->text().toStdString());
        if (typed.state == TypedNumber::State::Malformed || (needed && typed.state == TypedNumber::State::Empty)) {
            show({std::string(typed.state == TypedNumber::State::Empty ? "give a number here" : kHowToWriteNumbers),
                  input});
            return false;
        }
        if (typed.state == TypedNumber::State::Number)
            value = typed.value;
        return true;
    };
    std::optional<double> rpm, minutes;
    if (!figure(LogInput::Rpm, true, rpm) || !figure(LogInput::Minutes, true, minutes) ||
        !figure(LogInput::Density, false, run.density) || !figure(LogInput::Temperature, false, run.temperature))
        return;
    run.rpm = *rpm;
    run.minutes = *minutes;
    run.user = box(LogInput::User)->text().toStdString();
    if (const QString note = box(LogInput::Note)->text(); !note.trimmed().isEmpty())
        run.note = note.toStdString();
    const rotorstore::Outcome<rotorlog::LoggedRun> logged = log_(run);
    if (!logged) {
        show({logged.error().reason, logged.error().input.value_or(LogInput::None)});
        return;
    }
    clearMarks();
    accept();
}

} // namespace rotaglen::plannerwindow
