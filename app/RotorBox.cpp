#include "app/RotorBox.h"

#include "app/InputBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <limits>

namespace rotaglen {

// The text field. An editable combo box takes Enter in its field, and the field losing the focus,
// as picking the entry whose name was typed; this field marks those moments so that the box can
// tell them from a pick in the list.
class RotorBox::TextField final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    bool finishingEdit() const { return finishingEdit_; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsAccessKeyPress(*event)) {
            event->ignore();
            return;
        }
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        finishingEdit_ = enter;
        QLineEdit::keyPressEvent(event);
        finishingEdit_ = false;
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        finishingEdit_ = true;
        QLineEdit::focusOutEvent(event);
        finishingEdit_ = false;
    }

private:
    bool finishingEdit_ = false;
};

RotorBox::RotorBox(QWidget* parent) : QComboBox(parent), field_(new TextField(this))
{
    setLineEdit(field_);
    field_->setMaxLength(std::numeric_limits<int>::max());
    // No completion: a typed name stays as typed and a typed letter never fills in a rotor.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);

    connect(this, &QComboBox::activated, this, [this] {
        if (!field_->finishingEdit())
            emit chosen();
    });
    connect(field_, &QLineEdit::returnPressed, this, &RotorBox::enterPressed);
}

void RotorBox::appendEntry(const QString& name)
{
    const QSignalBlocker quiet(this);
    const QString text = currentText();
    addItem(name);
    // Adding the first entry to an empty list makes it the chosen one and puts its name in the
    // field: undo both.
    if (currentIndex() != -1 || currentText() != text) {
        setCurrentIndex(-1);
        setEditText(text);
    }
}

void RotorBox::removeAllEntries()
{
    const QSignalBlocker quiet(this);
    const QString text = currentText();
    clear();
    setEditText(text);
}

void RotorBox::setFieldText(const QString& text)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(-1);
    setEditText(text);
}

// The list is made when it is first needed, so it is named only then.
void RotorBox::showPopup()
{
    view()->setAccessibleName(toolTip());
    QComboBox::showPopup();
    // With an entry chosen, the list opens at that entry. After a refill none is, and the list
    // would open scrolled to wherever the previous list was left, with the rotor shown out of view
    // and another under the pointer: it opens as a freshly filled list does instead.
    if (currentIndex() < 0) {
        view()->scrollToTop();
        const int shown = findText(currentText(), Qt::MatchExactly);
        if (shown >= 0)
            view()->scrollTo(model()->index(shown, modelColumn()));
    }
}

bool RotorBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange)
        field_->setAccessibleName(toolTip());
    return QComboBox::event(event);
}

void RotorBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

} // namespace rotaglen
