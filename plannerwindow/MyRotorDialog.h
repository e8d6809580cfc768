#pragma once

#include <QDialog>

#include <array>
#include <functional>

#include "rotorstore/MyRotor.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;

namespace rotaglen::plannerwindow {

class FieldBox;

// The figures of one of My rotors, typed in to add it or to change it. The dialog stays open
// until the store has taken the rotor; a refusal is marked at the field it names, as the planner's
// tabs mark their boxes, and a refusal of the store itself is said beneath the fields.
class MyRotorDialog final : public QDialog {
    Q_OBJECT
public:
    // Gives the texts to `save`, which checks them and writes the rotor; the dialog closes when it
    // succeeds.
    using Save = std::function<rotorstore::Status(const rotorstore::MyRotorTexts&)>;
    MyRotorDialog(const QString& title, const QString& saveText, const rotorstore::MyRotorTexts& texts,
                  Save save, QWidget* parent);

    // The box of a field of rotorstore::kFields; none for the kind, which is chosen in kindBox().
    FieldBox* box(rotorstore::Field field) const;
    // The kinds rotaglen-cli rotor add --kind takes, by their words, preset to the rotor's.
    QComboBox* kindBox() const { return kind_; }
    QLabel* note() const { return note_; }
    QPushButton* saveButton() const { return saveButton_; }
    rotorstore::MyRotorTexts texts() const;

    // Checks and saves as the save button does.
    void trySave();

private:
    void showProblem(const std::optional<rotorstore::Failure>& failure);
    void recheck();
    // Where the user gives this field: its box, or the kind's list.
    QWidget* input(rotorstore::Field field) const;

    Save save_;
    bool tried_ = false; // once the user has tried to save, the marks follow the typing
    std::array<FieldBox*, std::size(rotorstore::kFields)> boxes_{};
    QComboBox* kind_;
    QLabel* note_;
    QDialogButtonBox* buttons_;
    QPushButton* saveButton_;
};

} // namespace rotaglen::plannerwindow
