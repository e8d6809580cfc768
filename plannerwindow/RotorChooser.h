#pragma once

#include <QGroupBox>

#include <memory>
#include <string>
#include <vector>

#include "planner/Answer.h"
#include "planner/Rotor.h"
#include "planner/RotorSet.h"
#include "plannerwindow/RunSheet.h"

class QAction;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QToolButton;

namespace rotaglen::plannerwindow {

class RotorListModel;

// The rotor the window plans for: the maker, then the rotor from that maker's list, or any rotor of
// the set found by typing part of its name; its eight specifications with the list, each text
// exactly as the catalogue has it. Beneath the list, the buttons that add a rotor to My rotors and
// change or remove the one chosen.
class RotorChooser final : public QGroupBox {
    Q_OBJECT
public:
    RotorChooser(std::shared_ptr<const planner::RotorSet> rotors, QWidget* parent);

    // A rotor of the set the chooser holds, alive while the chooser is.
    const planner::Rotor& rotor() const { return *rotor_; }
    // Shows `rotor`'s maker and list with the rotor chosen in it, and leaves any search; a rotor of
    // another set (a comparison's over the set before the store changed) is found by its name.
    void choose(const planner::Rotor& rotor);

    QComboBox* makerBox() const { return makerBox_; }
    QLineEdit* searchBox() const { return searchBox_; }
    QListView* rotorList() const { return rotorList_; }
    // The rotor's figures, one a column of the planner's show answer that people read, in its order.
    const std::vector<QLabel*>& specLabels() const { return specs_; }
    // The rotor's kind, and the figures the planner uses in place of the texts above where it does.
    QLabel* kindLabel() const { return kind_; }
    QLabel* figuresUsed() const { return used_; }
    // The rotor's part of a run sheet: its title, the rotor's texts and the figures used.
    void fillSheet(RunSheet& sheet) const;

    // The window's actions on My rotors, shown as the buttons beneath the list.
    QAction* addAction() const { return addAction_; }
    QAction* editAction() const { return editAction_; }
    QAction* removeAction() const { return removeAction_; }
    QToolButton* addButton() const { return addButton_; }
    QToolButton* editButton() const { return editButton_; }
    QToolButton* removeButton() const { return removeButton_; }
    // The one line that says why My rotors cannot be read, and the lines that name the rows of the
    // store left out; hidden while there is neither.
    QLabel* storeNote() const { return storeNote_; }
    // With a problem, the store is not written: adding, changing and removing are offered again
    // once the problem is gone.
    void setStoreProblem(const QString& problem);
    // The rows of the store left out, said in the store's note beneath a problem if there is one;
    // unlike a problem they leave adding, editing and removing on.
    void setLeftOutNote(const QString& leftOut);

    // Which rotor is chosen, by name, so that it can be chosen again in a set read anew.
    struct Chosen {
        std::string maker, name;
        std::size_t place = 0; // in its maker's list
    };
    Chosen chosen() const;
    // The set was read anew: the lists are made over `rotors` and `chosen` is chosen again, or,
    // when it is gone, the rotor that took its place in its maker's list.
    void reload(std::shared_ptr<const planner::RotorSet> rotors, const Chosen& chosen);

    // The makers of the set in list order ("Beckman Instruments", "Sorvall", then My rotors).
    static std::vector<std::string> Makers(const planner::RotorSet& rotors);

signals:
    void rotorChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* placeButtons();
    // The rotor's texts, its kind and the figures used, captioned.
    QGridLayout* placeSpecs();
    void fillList();
    void chooseMaker();
    void showRotor(const planner::Rotor& rotor);
    void chooseRow(int row);
    void setCurrentRow(int row);
    void fillMakers();
    void enableActions();
    void showStoreNote();

    std::shared_ptr<const planner::RotorSet> rotors_;
    const planner::Rotor* rotor_; // one of rotors_
    QComboBox* makerBox_;
    QLineEdit* searchBox_;
    QListView* rotorList_;
    RotorListModel* listed_;
    std::vector<const planner::AnswerColumn*> specColumns_; // the show answer's, which outlive the window
    std::vector<QLabel*> specs_;
    QLabel* kind_ = nullptr;
    QLabel* used_ = nullptr;
    QAction* addAction_;
    QAction* editAction_;
    QAction* removeAction_;
    QToolButton* addButton_;
    QToolButton* editButton_;
    QToolButton* removeButton_;
    QLabel* storeNote_;
    QString storeProblem_;
    QString leftOutNote_;
};

} // namespace rotaglen::plannerwindow
