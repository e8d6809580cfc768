#pragma once

#include <QDialog>

#include <functional>
#include <map>

#include "plannerwindow/LogTimes.h"
#include "rotorlog/RunLog.h"
#include "rotorstore/StoreOutcome.h"

class QLabel;
class QPushButton;

namespace rotaglen::plannerwindow {

class FieldBox;

// A run of one serial, typed in to be logged: when (now, unless the user says otherwise), its speed
// and time at speed, who ran it (the account's user unless another is typed), and what the lab
// notes of it. The dialog stays open until the store has logged the run; a refusal, the store's or
// a box's own, is shown beside the box it names, and one about the rotor as a whole beneath them.
class LogRunDialog final : public QDialog {
    Q_OBJECT
public:
    using Log = std::function<rotorstore::Outcome<rotorlog::LoggedRun>(const rotorlog::LoggedRun&)>;
    // `serial` as the register keeps it: the run is logged under it.
    LogRunDialog(std::string serial, rotorlog::Instant now, Log log, QWidget* parent);

    FieldBox* box(rotorlog::LogInput input) const;
    QLabel* note() const { return note_; }
    QPushButton* logButton() const { return logButton_; }

    // Reads the boxes and logs the run as the log button does.
    void tryLog();

private:
    void show(const rotorlog::LogRefusal& refusal);
    void clearMarks();

    std::string serial_;
    Log log_;
    std::map<rotorlog::LogInput, FieldBox*> boxes_;
    QLabel* note_;
    QPushButton* logButton_;
};

} // namespace rotaglen::plannerwindow
