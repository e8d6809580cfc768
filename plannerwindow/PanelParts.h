#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

#include "planner/Answer.h"

class QComboBox;
class QLabel;
class QWidget;

// The pieces the planner window's panels are made of, so that every caption is tied to its control
// the same way and every value is read with its caption.
namespace rotaglen::plannerwindow {

// A caption for `control`, with an access key where its text has an "&": Alt with that letter
// takes the focus to the control. Screen readers call the control by the caption's words.
QLabel* Caption(const QString& text, QWidget& control);

// A label that shows a figure. Screen readers read it by its value and describe it by `caption`,
// the caption shown beside it.
QLabel* ValueLabel(QWidget* parent, QLabel& caption);

// Shows `text` in `label`, cut with "..." where it is wider than `characters` average characters of
// the label's font, and then whole in the label's tooltip. For texts the user wrote (a rotor's name
// or tubes text), which may be as long as the store allows and must not widen the window.
void SetTextWithin(QLabel& label, const QString& text, int characters);

// The words of a caption as read aloud: without the access key's "&" or a trailing ":".
QString SpokenCaption(const QString& text);

QString ToQString(const std::string& text);

// A panel's result labels show the planner's answer as it stands: the text people read of the
// cell `key` in `row`, and the text of the note `key`; empty where the answer has none.
QString AnswerText(const planner::Answer& answer, std::string_view key, std::size_t row = 0);
QString AnswerNoteText(const planner::Answer& answer, std::string_view key);

// A text that can hold what a row of the store or a file holds, for one line of a label: a control
// character, a line or paragraph separator and an invisible or direction-changing character (which
// would reorder the rest of the line) each shown as the replacement character.
QString ShownAsOneLine(const QString& text);

// Where a speed given as an RCF is read: at a radius the box offers with it (protocols quote "x g"
// at R av as often as at R max), or at one chosen elsewhere on the page.
enum class SpeedRadius { Offered, Elsewhere };

// The choice of how a speed is given: "rpm", "x g at R max", "x g at R av" or "x g at R min"; or
// "rpm" and "x g" where the radius is chosen elsewhere.
QComboBox* SpeedKindBox(QWidget* parent, const QString& name, SpeedRadius radius);

} // namespace rotaglen::plannerwindow
