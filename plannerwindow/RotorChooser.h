#pragma once

#include <QGroupBox>

#include <array>
#include <vector>

#include "planner/Planner.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace rotaglen::plannerwindow {

// The rotor the window plans for: the maker, then the rotor from that maker's list, or any rotor of
// the set found by typing part of its name; its eight specifications with the list, each text
// exactly as the catalogue has it.
class RotorChooser final : public QGroupBox {
    Q_OBJECT
public:
    RotorChooser(const planner::RotorSet& rotors, QWidget* parent);

    const planner::Rotor& rotor() const { return *rotor_; }
    // Shows `rotor`'s maker and list with the rotor chosen in it, and leaves any search.
    void choose(const planner::Rotor& rotor);

    QComboBox* makerBox() const { return makerBox_; }
    QLineEdit* searchBox() const { return searchBox_; }
    QListWidget* rotorList() const { return rotorList_; }
    const std::array<QLabel*, 8>& specLabels() const { return specs_; }

    // The makers of the set in list order ("Beckman Instruments", "Sorvall", then the lab's own).
    static std::vector<std::string> Makers(const planner::RotorSet& rotors);

signals:
    void rotorChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void chooseMaker();
    void showRotor(const planner::Rotor& rotor);
    void chooseRow(int row);

    const planner::RotorSet& rotors_;
    const planner::Rotor* rotor_;
    std::vector<const planner::Rotor*> listed_;
    QComboBox* makerBox_;
    QLineEdit* searchBox_;
    QListWidget* rotorList_;
    std::array<QLabel*, 8> specs_{};
};

} // namespace rotaglen::plannerwindow
