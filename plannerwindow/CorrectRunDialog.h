#pragma once

#include <QDialog>

#include <functional>
#include <map>

#include "rotorlog/RunLog.h"
#include "rotorstore/StoreOutcome.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace rotaglen::plannerwindow {

class FieldBox;

// A correction of one logged run: it did not happen (void), or its real speed or time, with who
// corrects it and why. Nothing of the log is changed or deleted: the correction is added, naming
// the run, and the log shows the run as its corrections leave it.
class CorrectRunDialog final : public QDialog {
    Q_OBJECT
public:
    using Correct = std::function<rotorstore::Outcome<rotorlog::Correction>(const rotorlog::Correction&)>;
    CorrectRunDialog(long long runId, const QString& runShown, Correct correct, QWidget* parent);

    QCheckBox* voidBox() const { return void_; }
    FieldBox* box(rotorlog::LogInput input) const; // Rpm, Minutes, User, Reason
    QLabel* note() const { return note_; }
    QPushButton* correctButton() const { return correctButton_; }

    void tryCorrect();

private:
    void show(const rotorlog::LogRefusal& refusal);

    long long runId_;
    Correct correct_;
    QCheckBox* void_;
    std::map<rotorlog::LogInput, FieldBox*> boxes_;
    QLabel* note_;
    QPushButton* correctButton_;
};

} // namespace rotaglen::plannerwindow
