#pragma once

#include <QComboBox>

#include <memory>
#include <string>

#include "planner/Rotor.h"
#include "planner/RotorSet.h"

class QLabel;

namespace rotaglen::plannerwindow {
class RotorListModel;
}

namespace rotaglen::plannerwindow {

// A box for naming a rotor other than the one the window plans for, such as the rotor a protocol
// was written for: typed, ignoring case and blanks, or picked from the list the typing narrows.
class RotorPicker final : public QComboBox {
    Q_OBJECT
public:
    RotorPicker(std::shared_ptr<const planner::RotorSet> rotors, const QString& name, QWidget* parent);

    QLabel* note() const { return note_; }
    // The rotor named, one of the set the picker holds, or none with the problem marked beneath the
    // box.
    const planner::Rotor* readAndMark();
    // The set was read anew: the list is made over `rotors`, and what the user typed stays.
    void reload(std::shared_ptr<const planner::RotorSet> rotors);
    // Whether the box names this rotor, as the lookup compares names.
    bool names(const std::string& rotorName) const;
    // A rotor was renamed: the box that named it names it by its new name.
    void renamed(const std::string& from, const std::string& to);

private:
    void list();

    std::shared_ptr<const planner::RotorSet> rotors_;
    RotorListModel* names_;
    QLabel* note_;
};

} // namespace rotaglen::plannerwindow
