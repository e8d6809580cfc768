/*
 * Lays out a small form, gathers what is typed into a RegisteredRotor and hands it to the caller's
 * function, which decides whether it is registered. The constructor files each text box in a map
 * under its LogInput, and that key later leads a refusal back to its box. Pressing the button runs
 * tryRegister, which reads the boxes, stops at the first day it cannot parse, and calls the
 * function last. Failures go through show, which leaves the dialog open for another try; success
 * closes it.
 */
#include "plannerwindow/RegisterRotorDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "plannerwindow/FieldBox.h"
#include "plannerwindow/PanelParts.h"

namespace rotaglen::plannerwindow {

using rotorlog::LogInput;

namespace {

struct BoxShown {
    LogInput input;
    const char* caption;
    const char* placeholder;
};

constexpr BoxShown kSerial{LogInput::Serial, "&Serial:", "as printed on the rotor"};
constexpr BoxShown kDates[] = {
    {LogInput::Made, "Made o&n:", "e.g. 2021-05-17, where known"},
    {LogInput::Bought, "&Bought on:", "where the day made is not known"},
    {LogInput::Name, "Name or &place:", "optional, e.g. cold room 2"},
};

// Starts hidden and empty; plain text keeps characters such as < in a reason from being read as
// markup.
QLabel* Note(QWidget* parent)
{
    auto* note = new QLabel(parent);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setVisible(false);
    return note;
}

} // namespace

RegisterRotorDialog::RegisterRotorDialog(const QStringList& models, Register add, QWidget* parent)
    : QDialog(parent), add_(std::move(add)), model_(new QComboBox(this)), modelNote_(Note(this)), note_(Note(this))
{
    setObjectName(QStringLiteral("registerRotorDialog"));
    setWindowTitle(QStringLiteral("Register a rotor"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    // The caption and box share a row and the box's note takes the next, so row moves on by two:
    // serial uses 0 and 1, model 2 and 3, the day made 4 and 5.
    const auto addBox = [&](const BoxShown& shown) {
        const QString caption = QString::fromUtf8(shown.caption);
        auto* box = new FieldBox(SpokenCaption(caption), this);
        box->setPlaceholderText(QString::fromUtf8(shown.placeholder));
        grid->addWidget(Caption(caption, *box), row, 0);
        grid->addWidget(box, row++, 1);
        grid->addWidget(box->note(), row++, 1);
        boxes_[shown.input] = box;
    };
    addBox(kSerial);
    model_->setObjectName(QStringLiteral("model"));
    model_->setEditable(true);
    // A typed model is used as it stands but does not join the list.
    model_->setInsertPolicy(QComboBox::NoInsert);
    model_->addItems(models);
    const QString modelCaption = QStringLiteral("&Model:");
    model_->setAccessibleName(SpokenCaption(modelCaption));
    grid->addWidget(Caption(modelCaption, *model_), row, 0);
    grid->addWidget(model_, row++, 1);
    grid->addWidget(modelNote_, row++, 1);
    for (const BoxShown& shown : kDates)
        addBox(shown);
    grid->addWidget(note_, row++, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    registerButton_ = buttons->addButton(QStringLiteral("&Register"), QDialogButtonBox::AcceptRole);
    registerButton_->setDefault(true);
    grid->addWidget(buttons, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 36);
    // Tied to the click, not to accept, so that a refusal keeps the dialog open with its entries.
    connect(registerButton_, &QPushButton::clicked, this, &RegisterRotorDialog::tryRegister);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box(LogInput::Serial)->setFocus(Qt::OtherFocusReason);
}

// Null for an input without a text box, such as Model; show relies on that to choose another note.
FieldBox* RegisterRotorDialog::box(LogInput input) const
{
    const auto found = boxes_.find(input);
    return found == boxes_.end() ? nullptr : found->second;
}

void RegisterRotorDialog::show(const rotorlog::LogRefusal& refusal)
{
    // Marks from the last try go first, so only the present refusal shows.
    for (const auto& [input, box] : boxes_)
        box->unmark();
    for (QLabel* label : {modelNote_, note_}) {
        label->clear();
        label->setVisible(false);
    }
    const QString reason = ShownAsOneLine(ToQString(refusal.reason));
    if (FieldBox* marked = box(refusal.input)) {
        marked->mark(reason);
        marked->setFocus(Qt::OtherFocusReason);
    } else if (refusal.input == LogInput::Model) {
        modelNote_->setText(reason);
        modelNote_->setVisible(true);
        model_->setFocus(Qt::OtherFocusReason);
    } else {
        note_->setText(reason);
        note_->setVisible(true);
    }
    // Taller by a note's lines, rather than squeezing the lines above it; the user's width is kept.
    layout()->activate();
    // Wrapped notes need more height the narrower the dialog is, so the height is worked out for
    // the present width.
    const int needed =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
    if (needed > height())
        resize(width(), needed);
}

void RegisterRotorDialog::tryRegister()
{
    rotorlog::RegisteredRotor rotor;
    rotor.serial = box(LogInput::Serial)->text().toStdString();
    rotor.model = model_->currentText().toStdString();
    // A day left empty is not known; one typed must be a real day.
    for (const auto& [input, day] : {std::pair{LogInput::Made, &rotor.made}, std::pair{LogInput::Bought, &rotor.bought}}) {
        // Spaces alone count as empty and leave the day unset.
        const QString typed = box(input)->text().trimmed();
        if (typed.isEmpty())
            continue;
        *day = rotorlog::ParseDate(typed.toStdString());
        if (!*day) {
            show({"give the day as year-month-day, like 2021-05-17", input});
            return;
        }
    }
    if (const QString name = box(LogInput::Name)->text(); !name.trimmed().isEmpty())
        rotor.name = name.toStdString();
    const auto added = add_(rotor);
    if (!added) {
        // A refusal that names no input becomes None, which has no box, so its reason lands in the
        // note above the buttons.
        show({added.error().reason, added.error().input.value_or(LogInput::None)});
        return;
    }
    accept();
}

} // namespace rotaglen::plannerwindow
