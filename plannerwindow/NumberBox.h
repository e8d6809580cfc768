#pragma once

#include "plannerwindow/FieldBox.h"
#include "plannerwindow/TypedNumber.h"

namespace rotaglen::plannerwindow {

// A box for one figure, read the calculator's way and marked where its text is no such figure.
class NumberBox final : public FieldBox {
    Q_OBJECT
public:
    NumberBox(const QString& name, QWidget* parent) : FieldBox(name, parent) {}

    FieldReading read(Bound bound = Bound::AboveZero) const;

    // Reads the box and marks what is wrong with it, or unmarks it.
    FieldReading readAndMark(Bound bound = Bound::AboveZero);
};

} // namespace rotaglen::plannerwindow
