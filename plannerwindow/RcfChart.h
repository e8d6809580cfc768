#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "planner/ChartLines.h"

class QLabel;
class QPainter;
class QStackedLayout;

namespace rotaglen::plannerwindow {

class ChartDrawing;

// The RCF along the tube, from R min to R max at the chosen speed, with R av and the chosen radius
// marked and the rotor's maximum RCF as a line, so users see where the tube reaches the limit.
// Qt Charts builds a graphics scene with fonts, axes and a legend, which costs more than the whole
// rest of the window; it is loaded and built when the first curve is shown, never with the window.
class RcfChart final : public QWidget {
    Q_OBJECT
public:
    explicit RcfChart(QWidget* parent);
    ~RcfChart() override;

    void setCurve(const planner::ChartLines& curve);
    // No curve, with the reason in its place.
    void clearCurve(const QString& reason);

    const std::optional<planner::ChartLines>& curve() const { return curve_; }
    bool isBuilt() const { return drawing_ != nullptr; }
    // Draws the chart, built now if need be, into `target` of `painter`: for the run sheet.
    void renderInto(QPainter& painter, const QRectF& target);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void update();

    std::optional<planner::ChartLines> curve_;
    QString reason_;
    QString cannotDraw_; // why there is no chart when the module for it could not be loaded
    QStackedLayout* stack_;
    QLabel* placeholder_;
    std::unique_ptr<ChartDrawing> drawing_;
};

} // namespace rotaglen::plannerwindow
