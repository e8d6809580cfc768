#include "plannerwindow/SpeedInput.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

#include "plannerwindow/NumberBox.h"
#include "plannerwindow/PanelParts.h"

namespace rotaglen::plannerwindow {

SpeedInput::SpeedInput(const QString& caption, const QString& name, QWidget* parent, SpeedRadius radius)
    : QObject(parent), box_(new NumberBox(name, parent)),
      kindBox_(SpeedKindBox(parent, name + QStringLiteral(", given as"), radius))
{
    caption_ = Caption(caption, *box_);
    connect(box_, &QLineEdit::textChanged, this, &SpeedInput::changed);
    connect(kindBox_, &QComboBox::currentIndexChanged, this, &SpeedInput::changed);
}

void SpeedInput::place(QGridLayout& grid, int& row)
{
    grid.addWidget(caption_, row, 0);
    grid.addWidget(box_, row, 1);
    grid.addWidget(kindBox_, row++, 2);
    grid.addWidget(box_->note(), row++, 1, 1, 2);
}

SpeedInput::Reading SpeedInput::readAndMark()
{
    const FieldReading reading = box_->readAndMark();
    if (!reading.value)
        return {std::nullopt, !reading.problem.empty()};
    // In the order of the unit box's entries after "rpm".
    constexpr planner::RadiusKind kRadii[] = {planner::RadiusKind::Max, planner::RadiusKind::Av,
                                              planner::RadiusKind::Min};
    const int unit = std::clamp(kindBox_->currentIndex(), 0, 3);
    planner::Speed speed;
    speed.kind = unit == 0 ? planner::Speed::Kind::Rpm : planner::Speed::Kind::Rcf;
    speed.radius = kRadii[std::max(0, unit - 1)];
    speed.value = *reading.value;
    return {speed, false};
}

} // namespace rotaglen::plannerwindow
