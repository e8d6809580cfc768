#pragma once

#include <QDialog>

#include <array>
#include <functional>

#include "rotorlog/Register.h"
#include "rotorstore/StoreOutcome.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace rotaglen::plannerwindow {

class FieldBox;

// The life rules of a rotor model, for every serial of it, or of one serial alone, typed in from
// the rotor's manual: each may be left empty, for no such rule. The rules are checked and kept by
// the store; its refusal is shown beneath the boxes, and a box whose text is no figure is marked.
class LifeRulesDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Whose { Model, Serial };
    enum Box { MaxRuns, MaxYears, InspectEveryRuns, InspectEveryYears, Derating, kBoxes };
    using Save = std::function<rotorstore::Status(Whose, const rotorlog::LifeRules&)>;
    // Preset with `rules`, as `whose` rules.
    LifeRulesDialog(const QString& model, const QString& serial, Whose whose, const rotorlog::LifeRules& rules,
                    Save save, QWidget* parent);

    FieldBox* box(Box which) const { return boxes_[which]; }
    QComboBox* whoseBox() const { return whose_; }
    QLabel* note() const { return note_; }
    QPushButton* saveButton() const { return saveButton_; }

    void trySave();

private:
    void say(const QString& problem);

    Save save_;
    std::array<FieldBox*, kBoxes> boxes_{};
    QComboBox* whose_;
    QLabel* note_;
    QPushButton* saveButton_;
};

} // namespace rotaglen::plannerwindow
