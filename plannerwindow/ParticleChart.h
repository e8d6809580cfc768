#pragma once

#include <QWidget>

#include <optional>

#include "planner/ParticleFigures.h"

class QPainter;

namespace rotaglen::plannerwindow {

// The fraction of a particle pelleted against the run's time, from the start to past the time all
// of it has reached R max, with the run's own time marked. One curve and one line on two axes:
// drawn with QPainter, in the window's palette and font, so the page needs no chart module loaded
// and a chart appears with the page's first figures. The figures come from planner::CurveOf.
class ParticleChart final : public QWidget {
    Q_OBJECT
public:
    explicit ParticleChart(QWidget* parent);

    void setCurve(const planner::ParticleCurve& curve);
    // No curve, with the reason in its place.
    void clearCurve(const QString& reason);

    const std::optional<planner::ParticleCurve>& curve() const { return curve_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawCurve(QPainter& painter, const planner::ParticleCurve& curve);

    std::optional<planner::ParticleCurve> curve_;
    QString reason_;
};

} // namespace rotaglen::plannerwindow
