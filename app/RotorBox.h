#pragma once

#include <QComboBox>
#include <QString>

namespace rotaglen {

// The rotor box: a text field the user may type into, over a list of rotor names in the order
// they were added. It reports `chosen` only when the user picks an entry of its list, with the
// mouse or with the arrow keys. Typing, leaving the field or pressing Enter in it never choose,
// not even when the typed text is the name of an entry, and neither do the program's own changes.
class RotorBox final : public QComboBox {
    Q_OBJECT
public:
    explicit RotorBox(QWidget* parent = nullptr);

    // Adds an entry at the end of the list; no entry becomes chosen and the text stays as it is.
    void appendEntry(const QString& name);
    void removeAllEntries();
    // Sets the text in the field, with no entry of the list chosen.
    void setFieldText(const QString& text);

    // Screen readers on Linux read the box by its text, the rotor's name. Its text field and its
    // list, which hold the focus while the user types or picks, are named after the box's tooltip
    // instead, so that they are announced by what they are for. The list opens with the rotor
    // shown in view.
    void showPopup() override;

signals:
    void chosen();
    // Enter pressed in the text field.
    void enterPressed();

protected:
    bool event(QEvent* event) override;
    // The wheel scrolls the window under the pointer rather than change the rotor in passing.
    void wheelEvent(QWheelEvent* event) override;

private:
    class TextField;
    TextField* field_;
};

} // namespace rotaglen
