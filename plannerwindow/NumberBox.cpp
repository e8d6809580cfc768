#include "plannerwindow/NumberBox.h"

namespace rotaglen::plannerwindow {

FieldReading NumberBox::read(Bound bound) const { return ReadField(text().toStdString(), bound); }

FieldReading NumberBox::readAndMark(Bound bound)
{
    FieldReading reading = read(bound);
    if (reading.problem.empty())
        unmark();
    else
        mark(QString::fromStdString(reading.problem));
    return reading;
}

} // namespace rotaglen::plannerwindow
