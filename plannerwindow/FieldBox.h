#pragma once

#include <QLineEdit>

class QAction;
class QLabel;

namespace rotaglen::plannerwindow {

// A box for one field, with the note beneath it where the window says what is wrong with its text:
// never a message box, which would take the focus from the user's typing. The note is a widget of
// its own so that the panel or dialog can place it; it is hidden while there is nothing to say.
class FieldBox : public QLineEdit {
    Q_OBJECT
public:
    // `name` is what screen readers call the box: its caption without the access key.
    FieldBox(const QString& name, QWidget* parent);

    QLabel* note() const { return note_; }

    // Shows the problem at the box: a warning sign in it and the words beneath; screen readers
    // read the words as the box's description.
    void mark(const QString& problem);
    void unmark();
    QString problem() const;

private:
    QLabel* note_;
    QAction* sign_ = nullptr;
};

} // namespace rotaglen::plannerwindow
