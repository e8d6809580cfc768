#include "plannerwindow/NumberBox.h"

#include <QAction>
#include <QLabel>
#include <QStyle>

namespace rotaglen::plannerwindow {

NumberBox::NumberBox(const QString& name, QWidget* parent) : QLineEdit(parent), note_(new QLabel(parent))
{
    setAccessibleName(name);
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setVisible(false);
    note_->setAccessibleDescription(name);
}

FieldReading NumberBox::read(Bound bound) const { return ReadField(text().toStdString(), bound); }

void NumberBox::mark(const QString& problem)
{
    if (!sign_)
        sign_ = addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    sign_->setToolTip(problem);
    note_->setText(problem);
    note_->setVisible(true);
    setAccessibleDescription(problem);
}

void NumberBox::unmark()
{
    if (sign_) {
        removeAction(sign_);
        delete sign_;
        sign_ = nullptr;
    }
    note_->clear();
    note_->setVisible(false);
    setAccessibleDescription({});
}

QString NumberBox::problem() const { return note_->text(); }

FieldReading NumberBox::readAndMark(Bound bound)
{
    FieldReading reading = read(bound);
    if (reading.problem.empty())
        unmark();
    else
        mark(QString::fromStdString(reading.problem));
    return reading;
}

} // namespace rotaglen::plannerwindow
