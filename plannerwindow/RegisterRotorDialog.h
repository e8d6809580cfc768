#pragma once

#include <QDialog>

#include <functional>
#include <map>

#include "rotorlog/Register.h"
#include "rotorstore/StoreOutcome.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace rotaglen::plannerwindow {

class FieldBox;

// One of the lab's real rotors put in the register: the serial printed on it, its model (a rotor of
// the catalogue or of My rotors, chosen from the list or typed), the day it was made or bought, and
// the name or place the lab knows it by. Refusals are shown beside the box they name.
class RegisterRotorDialog final : public QDialog {
    Q_OBJECT
public:
    using Register =
        std::function<rotorstore::Outcome<rotorlog::RegisteredRotor>(const rotorlog::RegisteredRotor&)>;
    // `models`: the names of the rotors the planner knows, the one chosen in the planner first.
    RegisterRotorDialog(const QStringList& models, Register add, QWidget* parent);

    FieldBox* box(rotorlog::LogInput input) const; // Serial, Made, Bought, Name
    QComboBox* modelBox() const { return model_; }
    QLabel* modelNote() const { return modelNote_; }
    QLabel* note() const { return note_; }
    QPushButton* registerButton() const { return registerButton_; }

    void tryRegister();

private:
    void show(const rotorlog::LogRefusal& refusal);

    Register add_;
    std::map<rotorlog::LogInput, FieldBox*> boxes_;
    QComboBox* model_;
    QLabel* modelNote_;
    QLabel* note_;
    QPushButton* registerButton_;
};

} // namespace rotaglen::plannerwindow
