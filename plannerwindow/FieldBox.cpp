#include "plannerwindow/FieldBox.h"

#include <QAction>
#include <QLabel>
#include <QStyle>

namespace rotaglen::plannerwindow {

FieldBox::FieldBox(const QString& name, QWidget* parent) : QLineEdit(parent), note_(new QLabel(parent))
{
    setAccessibleName(name);
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setVisible(false);
    note_->setAccessibleDescription(name);
}

void FieldBox::mark(const QString& problem)
{
    if (!sign_)
        sign_ = addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    sign_->setToolTip(problem);
    note_->setText(problem);
    note_->setVisible(true);
    setAccessibleDescription(problem);
}

void FieldBox::unmark()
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

QString FieldBox::problem() const { return note_->text(); }

} // namespace rotaglen::plannerwindow
