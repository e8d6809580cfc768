#include "plannerwindow/RcfChart.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QStyle>

#include "plannerwindow/ChartsAndPaper.h"

namespace rotaglen::plannerwindow {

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

RcfChart::~RcfChart() = default;

void RcfChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (curve_ && !drawing_)
        build();
}

void RcfChart::build()
{
    if (!cannotDraw_.isEmpty())
        return;
    QString problem;
    ChartsAndPaper* module = LoadChartsAndPaper(&problem);
    if (!module) {
        // The figures stand above; only their picture is missing, and the user is told why.
        cannotDraw_ = QStringLiteral("The chart cannot be drawn: ") + problem;
        update();
        return;
    }
    drawing_ = module->makeChart(this);
    stack_->addWidget(drawing_->view());
    update();
}

void RcfChart::setCurve(const planner::ChartLines& curve)
{
    curve_ = curve;
    reason_.clear();
    setAccessibleDescription(QString::fromStdString(curve.summary));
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
    placeholder_->setText(curve_ && !cannotDraw_.isEmpty() ? cannotDraw_ : reason_);
    // The chart is built when there is first a curve to draw on the screen, not with the window.
    if (!drawing_ && curve_ && isVisible() && cannotDraw_.isEmpty()) {
        build();
        return;
    }
    if (!drawing_ || !curve_) {
        stack_->setCurrentWidget(placeholder_);
        return;
    }
    // The desktop's palette, light or dark, and the window's font: the chart has none of its own.
    const QColor background = palette().color(QPalette::Base);
    drawing_->draw(*curve_, planner::ColoursOn(background.rgb()), palette(), font(), accessibleDescription());
    stack_->setCurrentWidget(drawing_->view());
}

void RcfChart::renderInto(QPainter& painter, const QRectF& target)
{
    if (!drawing_)
        build();
    if (!curve_ || !drawing_) {
        painter.drawText(target, Qt::AlignCenter | Qt::TextWordWrap, curve_ ? cannotDraw_ : reason_);
        return;
    }
    // In the style's light colours whatever the desktop's: paper is white.
    const QPalette shown = palette();
    const bool ownPalette = testAttribute(Qt::WA_SetPalette);
    setPalette(style()->standardPalette());
    drawing_->renderInto(painter, target);
    if (ownPalette)
        setPalette(shown);
    else
        setPalette(QPalette());
}

} // namespace rotaglen::plannerwindow
