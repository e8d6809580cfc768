#include "plannerwindow/RotorPicker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>

#include "plannerwindow/PanelParts.h"
#include "plannerwindow/RotorListModel.h"

namespace rotaglen::plannerwindow {

using planner::Rotor;
using planner::RotorSet;

namespace {

constexpr int kNameCharacters = 16;

} // namespace

RotorPicker::RotorPicker(std::shared_ptr<const RotorSet> rotors, const QString& name, QWidget* parent)
    : QComboBox(parent), rotors_(std::move(rotors)), names_(new RotorListModel(this)),
      note_(new QLabel(parent))
{
    // As wide as a name of the catalogue's, not as the widest of the lab's thousands of rotors: to
    // find that, Qt would measure every name whenever the box is laid out.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kNameCharacters);
    list();
    setModel(names_);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
    setEditText({});
    completer()->setFilterMode(Qt::MatchContains);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    setAccessibleName(name);
    lineEdit()->setAccessibleName(name);
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setVisible(false);
    // The list of names keeps the keyboard while it is open, sending every key to this box; once an
    // access key has taken the focus elsewhere it must close, or the next keys, meant for the box
    // that has the focus, would still be typed into this one.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && (old == this || old == lineEdit()) && now != this && now != lineEdit() &&
            completer()->popup()->isVisible())
            completer()->popup()->hide();
    });
}

void RotorPicker::list()
{
    std::vector<const Rotor*> every;
    every.reserve(rotors_->all().size());
    for (const Rotor& rotor : rotors_->all())
        every.push_back(&rotor);
    names_->show(rotors_, std::move(every), false);
}

void RotorPicker::reload(std::shared_ptr<const RotorSet> rotors)
{
    const QString typed = currentText();
    const QSignalBlocker block(this);
    rotors_ = std::move(rotors);
    list();
    setCurrentIndex(-1);
    setEditText(typed);
}

bool RotorPicker::names(const std::string& rotorName) const
{
    return !currentText().trimmed().isEmpty() &&
           RotorSet::FoldedName(currentText().toStdString()) == RotorSet::FoldedName(rotorName);
}

void RotorPicker::renamed(const std::string& from, const std::string& to)
{
    if (names(from))
        setEditText(ToQString(to));
}

const Rotor* RotorPicker::readAndMark()
{
    const RotorSet::Found found = rotors_->find(currentText().toStdString());
    QString problem;
    if (!found.rotor) {
        if (currentText().trimmed().isEmpty())
            problem = QStringLiteral("Name the rotor.");
        else if (found.ambiguous)
            problem = QStringLiteral("Several rotors have that name; type it exactly.");
        else {
            problem = QStringLiteral("No rotor of that name.");
            if (!found.closest.empty()) {
                problem += QStringLiteral(" Closest:");
                for (std::size_t i = 0; i < found.closest.size(); ++i)
                    problem +=
                        (i == 0 ? QStringLiteral(" ") : QStringLiteral(", ")) + ToQString(found.closest[i]);
            }
        }
    }
    note_->setText(problem);
    note_->setVisible(!problem.isEmpty());
    lineEdit()->setAccessibleDescription(problem);
    return found.rotor;
}

} // namespace rotaglen::plannerwindow
