#include "plannerwindow/ParticleChart.h"

#include <QPainter>
#include <QPainterPath>

#include "planner/PlannerText.h"
#include "plannerwindow/PanelParts.h"

namespace rotaglen::plannerwindow {

using namespace planner;

ParticleChart::ParticleChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("particleChart"));
    setAccessibleName(QStringLiteral("Fraction pelleted against time"));
    setMinimumHeight(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize ParticleChart::sizeHint() const { return {420, 240}; }

void ParticleChart::setCurve(const ParticleCurve& curve)
{
    curve_ = curve;
    reason_.clear();
    setAccessibleDescription(ToQString(curve.summary));
    update();
}

void ParticleChart::clearCurve(const QString& reason)
{
    curve_.reset();
    reason_ = reason;
    setAccessibleDescription(reason);
    update();
}

void ParticleChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (!curve_) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, reason_);
        return;
    }
    drawCurve(painter, *curve_);
}

void ParticleChart::drawCurve(QPainter& painter, const ParticleCurve& curve)
{
    const QFontMetrics metrics(font());
    const QColor text = palette().color(QPalette::Text);
    const QColor line = palette().color(QPalette::Highlight);
    const int left = metrics.horizontalAdvance(QStringLiteral("0.75")) + 3 * metrics.height() / 2;
    const int bottom = 5 * metrics.height() / 2;
    const QRectF plot(left, metrics.height(), width() - left - metrics.averageCharWidth() * 3,
                      height() - bottom - metrics.height());
    if (plot.width() < 20 || plot.height() < 20 || !(curve.minutesTop > 0))
        return;
    const auto at = [&](double minutes, double fraction) {
        return QPointF(plot.left() + plot.width() * minutes / curve.minutesTop,
                       plot.bottom() - plot.height() * fraction);
    };

    QPen grid(palette().color(QPalette::Mid));
    grid.setWidthF(0.5);
    painter.setPen(text);
    for (const auto& [fraction, label] :
         {std::pair{0.0, "0"}, {0.25, "0.25"}, {0.5, "0.5"}, {0.75, "0.75"}, {1.0, "1"}}) {
        const QPointF from = at(0, fraction);
        painter.setPen(grid);
        painter.drawLine(from, at(curve.minutesTop, fraction));
        painter.setPen(text);
        painter.drawText(QRectF(0, from.y() - metrics.height(), left - 6, 2 * metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(label));
    }
    for (std::size_t i = 0; i < curve.minuteTicks.size(); ++i) {
        const QPointF foot = at(curve.minuteTicks[i], 0);
        painter.drawLine(foot, foot + QPointF(0, 4));
        painter.drawText(QRectF(foot.x() - 40, foot.y() + 4, 80, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, ToQString(curve.minuteTickTexts[i]));
    }
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawText(
        QRectF(plot.left(), plot.bottom() + 4 + metrics.height(), plot.width(), metrics.height()),
        Qt::AlignHCenter, QStringLiteral("Run time (min)"));
    painter.save();
    painter.translate(metrics.height() / 2.0, plot.center().y());
    painter.rotate(-90);
    painter.drawText(
        QRectF(-plot.height() / 2, -metrics.height() / 2.0, plot.height(), metrics.height() * 1.5),
        Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Fraction pelleted"));
    painter.restore();

    QPainterPath path;
    for (std::size_t i = 0; i < curve.points.size(); ++i) {
        const QPointF point = at(curve.points[i].first, curve.points[i].second);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    QPen curvePen(line);
    curvePen.setWidthF(2);
    painter.setPen(curvePen);
    painter.drawPath(path);

    // Where the curve levels off: every particle has reached R max.
    {
        const QPointF knee = at(curve.pelletingMinutes, 1);
        painter.setPen(text);
        const QString label = QStringLiteral("all by ") + ToQString(MinutesText(curve.pelletingMinutes)) +
                              QStringLiteral(" min");
        const int wide = metrics.horizontalAdvance(label) + 8;
        const bool onLeft = knee.x() + wide > plot.right();
        painter.drawText(
            QRectF(onLeft ? knee.x() - wide : knee.x() + 4, knee.y() + 4, wide - 4, metrics.height()),
            (onLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, label);
    }

    if (curve.runMinutes && curve.runFraction && curve.runOnScale) {
        QPen runPen(text);
        runPen.setStyle(Qt::DashLine);
        painter.setPen(runPen);
        const QPointF foot = at(*curve.runMinutes, 0);
        painter.drawLine(foot, at(*curve.runMinutes, 1));
        painter.setBrush(line);
        painter.drawEllipse(at(*curve.runMinutes, *curve.runFraction), 3.5, 3.5);
        const QString label = QStringLiteral("run ") + ToQString(MinutesText(*curve.runMinutes)) +
                              QStringLiteral(" min: ") + ToQString(DecimalsText(*curve.runFraction, 3));
        // Beside the line, on whichever side has room for the words.
        const int wide = metrics.horizontalAdvance(label) + 8;
        const bool onLeft = foot.x() + wide > plot.right();
        const QRectF box(onLeft ? foot.x() - wide : foot.x() + 4, plot.top() + plot.height() * 0.55, wide - 4,
                         metrics.height());
        painter.setPen(text);
        painter.drawText(box, (onLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, label);
    }
}

} // namespace rotaglen::plannerwindow
