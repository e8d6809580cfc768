/*
 * Builds a form for correcting one logged run, hands what was typed to the caller's function and
 * stays open until that function takes it. Pressing the button runs tryCorrect(), which gathers
 * the boxes into a Correction. A malformed number, or a refusal from the function, goes through
 * show(), which puts the reason at the box it concerns or in the note at the foot. The dialog
 * writes to no log itself: it closes as accepted once the function returns a kept correction.
 */
#include "plannerwindow/CorrectRunDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "plannerwindow/FieldBox.h"
#include "plannerwindow/LogTimes.h"
#include "plannerwindow/PanelParts.h"
#include "plannerwindow/TypedNumber.h"

namespace rotaglen::plannerwindow {

using rotorlog::LogInput;

namespace {

struct BoxShown {
    LogInput input;
    const char* caption;
    const char* placeholder;
};

// The order here is the order of the rows, and each input becomes a key of boxes_. The ampersand
// sets a caption's access key.
constexpr BoxShown kBoxes[] = {
    {LogInput::Rpm, "Real s&peed (rpm):", "as logged"},
    {LogInput::Minutes, "Real &minutes at speed:", "as logged"},
    {LogInput::Reason, "&Why:", "e.g. logged twice; the speed set was 28000"},
    {LogInput::User, "Corrected &by:", ""},
};

} // namespace

CorrectRunDialog::CorrectRunDialog(long long runId, const QString& runShown, Correct correct, QWidget* parent)
    : QDialog(parent), runId_(runId), correct_(std::move(correct)),
      void_(new QCheckBox(QStringLiteral("&Void it: the run did not happen on this rotor"), this)),
      note_(new QLabel(this))
{
    setObjectName(QStringLiteral("correctRunDialog"));
    setWindowTitle(QStringLiteral("Correct run %1").arg(runId));
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto* run = new QLabel(runShown, this);
    // Plain text, so that characters such as < in the run's description are shown as they stand
    // and not read as markup.
    run->setTextFormat(Qt::PlainText);
    run->setWordWrap(true);
    grid->addWidget(run, row++, 0, 1, 2);
    grid->addWidget(void_, row++, 0, 1, 2);
    for (const BoxShown& shown : kBoxes) {
        const QString caption = QString::fromUtf8(shown.caption);
        auto* box = new FieldBox(SpokenCaption(caption), this);
        box->setPlaceholderText(QString::fromUtf8(shown.placeholder));
        grid->addWidget(Caption(caption, *box), row, 0);
        grid->addWidget(box, row++, 1);
        grid->addWidget(box->note(), row++, 1);
        boxes_[shown.input] = box;
    }
    box(LogInput::User)->setText(AccountUser());
    // A voided run has no real speed or time to give.
    connect(void_, &QCheckBox::toggled, this, [this](bool voids) {
        // Disabling keeps what was typed, so clearing the tick brings it back; tryCorrect() does
        // not read these two boxes while the tick is set.
        box(LogInput::Rpm)->setEnabled(!voids);
        box(LogInput::Minutes)->setEnabled(!voids);
    });
    note_->setObjectName(QStringLiteral("correctRunNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setVisible(false);
    grid->addWidget(note_, row++, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    correctButton_ = buttons->addButton(QStringLiteral("C&orrect run"), QDialogButtonBox::AcceptRole);
    correctButton_->setDefault(true);
    grid->addWidget(buttons, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 36);
    // The button's own click is used, not the box's accepted signal, and it leads to tryCorrect()
    // rather than accept(): a refused correction must leave the dialog open with its text.
    connect(correctButton_, &QPushButton::clicked, this, &CorrectRunDialog::tryCorrect);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Gives null for an input that has no box here, such as LogInput::None; show() relies on that to
// fall back to the note.
FieldBox* CorrectRunDialog::box(LogInput input) const
{
    const auto found = boxes_.find(input);
    return found == boxes_.end() ? nullptr : found->second;
}

// Shows one refusal at a time: the marks and the note of the last attempt go first. Within this
// class the name hides QWidget::show().
void CorrectRunDialog::show(const rotorlog::LogRefusal& refusal)
{
    for (const auto& [input, box] : boxes_)
        box->unmark();
    note_->clear();
    note_->setVisible(false);
    const QString reason = ShownAsOneLine(ToQString(refusal.reason));
    // A disabled box cannot take the focus, so a refusal about the speed or time of a voided run
    // is told in the note instead.
    if (FieldBox* marked = box(refusal.input); marked && marked->isEnabled()) {
        marked->mark(reason);
        marked->setFocus(Qt::OtherFocusReason);
    } else {
        note_->setText(reason);
        note_->setVisible(true);
    }
    layout()->activate();
    // Wrapped words need more height the narrower the dialog is, so the height is asked for at the
    // present width. The dialog grows but does not shrink: at 280 high and needing 320 it becomes
    // 320, and stays there when 280 would do again.
    const int needed =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
    if (needed > height())
        resize(width(), needed);
}

void CorrectRunDialog::tryCorrect()
{
    rotorlog::Correction correction;
    correction.runId = runId_;
    correction.voids = void_->isChecked();
    if (!correction.voids) {
        for (const auto& [input, value] :
             {std::pair{LogInput::Rpm, &correction.rpm}, std::pair{LogInput::Minutes, &correction.minutes}}) {
            // An empty box assigns nothing: 28000 as the speed with the minutes left empty sets
            // rpm and leaves minutes as the Correction was made. The first malformed box ends the
            // attempt before correct_ is called.
            const TypedNumber typed = ReadTypedNumber(box(input)->text().toStdString());
            if (typed.state == TypedNumber::State::Malformed) {
                show({std::string(kHowToWriteNumbers), input});
                return;
            }
            if (typed.state == TypedNumber::State::Number)
                *value = typed.value;
        }
    }
    correction.reason = box(LogInput::Reason)->text().toStdString();
    correction.user = box(LogInput::User)->text().toStdString();
    const auto kept = correct_(correction);
    if (!kept) {
        // A refusal that names no input becomes None, which has no box, and so lands in the note.
        show({kept.error().reason, kept.error().input.value_or(LogInput::None)});
        return;
    }
    accept();
}

} // namespace rotaglen::plannerwindow
