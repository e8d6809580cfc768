#pragma once

#include <QLineEdit>

#include "plannerwindow/TypedNumber.h"

class QLabel;

namespace rotaglen::plannerwindow {

// A box for one figure, with the note beneath it where the window says what is wrong with its
// text: never a message box, which would take the focus from the user's typing. The note is a
// widget of its own so that the panel can place it; it is hidden while there is nothing to say.
class NumberBox final : public QLineEdit {
    Q_OBJECT
public:
    // `name` is what screen readers call the box: its caption without the access key.
    NumberBox(const QString& name, QWidget* parent);

    QLabel* note() const { return note_; }
    FieldReading read(Bound bound = Bound::AboveZero) const;

    // Shows the problem at the box: a warning sign in it and the words beneath; screen readers
    // read the words as the box's description.
    void mark(const QString& problem);
    void unmark();
    QString problem() const;

    // Reads the box and marks what is wrong with it, or unmarks it.
    FieldReading readAndMark(Bound bound = Bound::AboveZero);

private:
    QLabel* note_;
    QAction* sign_ = nullptr;
};

} // namespace rotaglen::plannerwindow
