#pragma once

#include <QObject>

#include <optional>

#include "planner/Conversions.h"
#include "plannerwindow/PanelParts.h"

class QComboBox;
class QGridLayout;
class QLabel;

namespace rotaglen::plannerwindow {

class NumberBox;

// A speed as protocols give it: in rpm or as an RCF at R max, R av or R min (or at the radius the
// page chooses elsewhere), with its box, the choice of unit and the note beneath.
class SpeedInput final : public QObject {
    Q_OBJECT
public:
    SpeedInput(const QString& caption, const QString& name, QWidget* parent,
               SpeedRadius radius = SpeedRadius::Offered);

    // Places the caption, the box and the choice on `row`, and the note beneath.
    void place(QGridLayout& grid, int& row);

    NumberBox* box() const { return box_; }
    QComboBox* kindBox() const { return kindBox_; }

    struct Reading {
        std::optional<planner::Speed> speed; // none when the box is empty or wrong
        bool problem = false;                // the box is marked
    };
    Reading readAndMark();

signals:
    void changed();

private:
    QLabel* caption_;
    NumberBox* box_;
    QComboBox* kindBox_;
};

} // namespace rotaglen::plannerwindow
