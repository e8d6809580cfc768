#include "plannerwindow/RcfChart.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QStackedLayout>
#include <QStyle>
#include <QValueAxis>

#include <algorithm>

#include "planner/Planner.h"

namespace rotaglen::plannerwindow {

struct RcfChart::Chart {
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QLineSeries* rcf = nullptr;
    QLineSeries* maxRcf = nullptr;
    QLineSeries* rAv = nullptr;
    QLineSeries* chosen = nullptr;
    QValueAxis* radiusAxis = nullptr;
    QValueAxis* rcfAxis = nullptr;
};

RcfChart::RcfChart(QWidget* parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), placeholder_(new QLabel(this))
{
    setObjectName(QStringLiteral("rcfChart"));
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setWordWrap(true);
    stack_->addWidget(placeholder_);
    setMinimumHeight(220);
    setAccessibleName(QStringLiteral("RCF along the tube"));
}

RcfChart::~RcfChart() { delete chart_; }

void RcfChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (curve_ && !chart_)
        build();
}

void RcfChart::build()
{
    chart_ = new Chart;
    Chart& c = *chart_;
    c.chart = new QChart;
    c.chart->setAnimationOptions(QChart::NoAnimation);
    c.chart->legend()->setAlignment(Qt::AlignBottom);
    c.chart->setMargins(QMargins(4, 4, 4, 4));
    c.rcf = new QLineSeries;
    c.rcf->setName(QStringLiteral("RCF along the tube"));
    c.maxRcf = new QLineSeries;
    c.maxRcf->setName(QStringLiteral("maximum RCF"));
    c.rAv = new QLineSeries;
    c.rAv->setName(QStringLiteral("R av"));
    c.chosen = new QLineSeries;
    c.chosen->setName(QStringLiteral("chosen radius"));
    c.radiusAxis = new QValueAxis;
    c.radiusAxis->setTitleText(QStringLiteral("radius (mm)"));
    c.radiusAxis->setLabelFormat(QStringLiteral("%.0f"));
    c.rcfAxis = new QValueAxis;
    c.rcfAxis->setTitleText(QStringLiteral("RCF (x g)"));
    c.rcfAxis->setLabelFormat(QStringLiteral("%.0f"));
    c.chart->addAxis(c.radiusAxis, Qt::AlignBottom);
    c.chart->addAxis(c.rcfAxis, Qt::AlignLeft);
    for (QLineSeries* series : {c.rcf, c.maxRcf, c.rAv, c.chosen}) {
        c.chart->addSeries(series);
        series->attachAxis(c.radiusAxis);
        series->attachAxis(c.rcfAxis);
    }
    c.view = new QChartView(c.chart, this);
    c.view->setRenderHint(QPainter::Antialiasing);
    c.view->setFocusPolicy(Qt::NoFocus);
    c.view->setAccessibleName(accessibleName());
    stack_->addWidget(c.view);
    update();
}

void RcfChart::setCurve(const Curve& curve, const QString& summary)
{
    curve_ = curve;
    reason_.clear();
    setAccessibleDescription(summary);
    update();
}

void RcfChart::clearCurve(const QString& reason)
{
    curve_.reset();
    reason_ = reason;
    setAccessibleDescription(reason);
    update();
}

void RcfChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
}

void RcfChart::update()
{
    placeholder_->setText(reason_);
    // The chart is built when there is first a curve to draw on the screen, not with the window.
    if (!chart_ && curve_ && isVisible()) {
        build();
        return;
    }
    if (!chart_)
        return;
    Chart& c = *chart_;
    if (c.view->accessibleDescription() != accessibleDescription())
        c.view->setAccessibleDescription(accessibleDescription());

    // The desktop's palette, light or dark: the chart has no colours of its own.
    const QPalette& colours = palette();
    c.chart->setTheme(colours.color(QPalette::Window).lightness() < 128 ? QChart::ChartThemeDark
                                                                        : QChart::ChartThemeLight);
    c.chart->setBackgroundBrush(colours.brush(QPalette::Base));
    c.chart->setBackgroundRoundness(0);
    c.chart->setPlotAreaBackgroundVisible(false);
    c.chart->legend()->setLabelColor(colours.color(QPalette::Text));
    c.chart->legend()->setFont(font());
    for (QValueAxis* axis : {c.radiusAxis, c.rcfAxis}) {
        axis->setLabelsBrush(colours.brush(QPalette::Text));
        axis->setTitleBrush(colours.brush(QPalette::Text));
        axis->setLabelsFont(font());
        axis->setTitleFont(font());
        axis->setLinePenColor(colours.color(QPalette::Text));
        QColor grid = colours.color(QPalette::Text);
        grid.setAlphaF(0.2f);
        axis->setGridLineColor(grid);
    }
    const auto pen = [&](QPalette::ColorRole role, Qt::PenStyle style, qreal width) {
        QPen line(colours.color(role), width, style);
        line.setCosmetic(true);
        return line;
    };
    c.rcf->setPen(pen(QPalette::Highlight, Qt::SolidLine, 3));
    c.maxRcf->setPen(pen(QPalette::Text, Qt::DashLine, 2));
    c.rAv->setPen(pen(QPalette::Link, Qt::DotLine, 2));
    c.chosen->setPen(pen(QPalette::Highlight, Qt::DashDotLine, 2));

    for (QLineSeries* series : {c.rcf, c.maxRcf, c.rAv, c.chosen})
        series->clear();
    if (!curve_) {
        stack_->setCurrentWidget(placeholder_);
        return;
    }
    const Curve& k = *curve_;
    const double fromRcf = planner::RcfAt(k.fromMm, k.speedRpm);
    const double toRcf = planner::RcfAt(k.toMm, k.speedRpm);
    const double top = std::max(k.maxRcfG, toRcf) * 1.1;
    const double left = std::min(k.fromMm, k.chosenMm);
    const double right = std::max(k.toMm, k.chosenMm);
    const double margin = std::max(1.0, (right - left) * 0.05);
    c.radiusAxis->setRange(std::max(0.0, left - margin), right + margin);
    c.rcfAxis->setRange(0, top);
    c.rcfAxis->applyNiceNumbers();
    c.radiusAxis->applyNiceNumbers();
    c.rcf->append(k.fromMm, fromRcf);
    c.rcf->append(k.toMm, toRcf);
    c.maxRcf->append(c.radiusAxis->min(), k.maxRcfG);
    c.maxRcf->append(c.radiusAxis->max(), k.maxRcfG);
    if (k.rAvMm) {
        c.rAv->append(*k.rAvMm, 0);
        c.rAv->append(*k.rAvMm, c.rcfAxis->max());
    }
    c.chosen->append(k.chosenMm, 0);
    c.chosen->append(k.chosenMm, c.rcfAxis->max());
    for (QLegendMarker* marker : c.chart->legend()->markers(c.rAv))
        marker->setVisible(k.rAvMm.has_value());
    stack_->setCurrentWidget(c.view);
}

void RcfChart::renderInto(QPainter& painter, const QRectF& target)
{
    if (!chart_)
        build();
    if (!curve_) {
        painter.drawText(target, Qt::AlignCenter | Qt::TextWordWrap, reason_);
        return;
    }
    // In the style's light colours whatever the desktop's: paper is white.
    const QPalette shown = palette();
    const bool ownPalette = testAttribute(Qt::WA_SetPalette);
    setPalette(style()->standardPalette());
    const QSizeF onScreen = chart_->chart->size();
    // Laid out at a screen's size and scaled onto the page, so its texts and lines keep their size
    // against the chart's: at a printer's resolution a chart of the page's pixels has specks for text.
    constexpr qreal kLaidOutWidth = 900;
    chart_->chart->resize(QSizeF(kLaidOutWidth, kLaidOutWidth * target.height() / target.width()));
    chart_->chart->scene()->render(&painter, target, chart_->chart->rect());
    chart_->chart->resize(onScreen);
    if (ownPalette)
        setPalette(shown);
    else
        setPalette(QPalette());
}

} // namespace rotaglen::plannerwindow
