// The module that holds what the planner window draws with Qt Charts and prints with Qt Print
// Support; see ChartsAndPaper.h for why it is a module.

#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QValueAxis>

#include <algorithm>

#include "plannerwindow/ChartsAndPaper.h"
#include "plannerwindow/PlannerDesktop.h"

namespace rotaglen::plannerwindow {

namespace {

class RcfChartDrawing final : public ChartDrawing {
public:
    explicit RcfChartDrawing(QWidget* parent);
    ~RcfChartDrawing() override { delete view_; }

    QWidget* view() override { return view_; }
    void draw(const ChartLines& lines, const QPalette& colours, const QFont& font,
              const QString& description) override;
    void renderInto(QPainter& painter, const QRectF& target) override;

private:
    QChart* chart_ = new QChart;
    QLineSeries* rcf_ = new QLineSeries;
    QLineSeries* maxRcf_ = new QLineSeries;
    QLineSeries* rAv_ = new QLineSeries;
    QLineSeries* chosen_ = new QLineSeries;
    QValueAxis* radiusAxis_ = new QValueAxis;
    QValueAxis* rcfAxis_ = new QValueAxis;
    QChartView* view_;
};

RcfChartDrawing::RcfChartDrawing(QWidget* parent)
{
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    rcf_->setName(QStringLiteral("RCF along the tube"));
    maxRcf_->setName(QStringLiteral("maximum RCF"));
    rAv_->setName(QStringLiteral("R av"));
    chosen_->setName(QStringLiteral("chosen radius"));
    radiusAxis_->setTitleText(QStringLiteral("radius (mm)"));
    radiusAxis_->setLabelFormat(QStringLiteral("%.0f"));
    rcfAxis_->setTitleText(QStringLiteral("RCF (x g)"));
    rcfAxis_->setLabelFormat(QStringLiteral("%.0f"));
    chart_->addAxis(radiusAxis_, Qt::AlignBottom);
    chart_->addAxis(rcfAxis_, Qt::AlignLeft);
    for (QLineSeries* series : {rcf_, maxRcf_, rAv_, chosen_}) {
        chart_->addSeries(series);
        series->attachAxis(radiusAxis_);
        series->attachAxis(rcfAxis_);
    }
    view_ = new QChartView(chart_, parent);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setAccessibleName(parent->accessibleName());
}

void RcfChartDrawing::draw(const ChartLines& lines, const QPalette& colours, const QFont& font,
                           const QString& description)
{
    if (view_->accessibleDescription() != description)
        view_->setAccessibleDescription(description);
    chart_->setTheme(colours.color(QPalette::Window).lightness() < 128 ? QChart::ChartThemeDark
                                                                       : QChart::ChartThemeLight);
    chart_->setBackgroundBrush(colours.brush(QPalette::Base));
    chart_->setBackgroundRoundness(0);
    chart_->setPlotAreaBackgroundVisible(false);
    chart_->legend()->setLabelColor(colours.color(QPalette::Text));
    chart_->legend()->setFont(font);
    for (QValueAxis* axis : {radiusAxis_, rcfAxis_}) {
        axis->setLabelsBrush(colours.brush(QPalette::Text));
        axis->setTitleBrush(colours.brush(QPalette::Text));
        axis->setLabelsFont(font);
        axis->setTitleFont(font);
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
    rcf_->setPen(pen(QPalette::Highlight, Qt::SolidLine, 3));
    maxRcf_->setPen(pen(QPalette::Text, Qt::DashLine, 2));
    rAv_->setPen(pen(QPalette::Link, Qt::DotLine, 2));
    chosen_->setPen(pen(QPalette::Highlight, Qt::DashDotLine, 2));

    for (QLineSeries* series : {rcf_, maxRcf_, rAv_, chosen_})
        series->clear();
    const double top = std::max(lines.maxRcfG, lines.toRcfG) * 1.1;
    const double left = std::min(lines.fromMm, lines.chosenMm);
    const double right = std::max(lines.toMm, lines.chosenMm);
    const double margin = std::max(1.0, (right - left) * 0.05);
    radiusAxis_->setRange(std::max(0.0, left - margin), right + margin);
    rcfAxis_->setRange(0, top);
    rcfAxis_->applyNiceNumbers();
    radiusAxis_->applyNiceNumbers();
    rcf_->append(lines.fromMm, lines.fromRcfG);
    rcf_->append(lines.toMm, lines.toRcfG);
    maxRcf_->append(radiusAxis_->min(), lines.maxRcfG);
    maxRcf_->append(radiusAxis_->max(), lines.maxRcfG);
    if (lines.rAvMm) {
        rAv_->append(*lines.rAvMm, 0);
        rAv_->append(*lines.rAvMm, rcfAxis_->max());
    }
    chosen_->append(lines.chosenMm, 0);
    chosen_->append(lines.chosenMm, rcfAxis_->max());
    for (QLegendMarker* marker : chart_->legend()->markers(rAv_))
        marker->setVisible(lines.rAvMm.has_value());
}

void RcfChartDrawing::renderInto(QPainter& painter, const QRectF& target)
{
    const QSizeF onScreen = chart_->size();
    // Laid out at a screen's size and scaled onto the page, so its texts and lines keep their size
    // against the chart's: at a printer's resolution a chart of the page's pixels has specks for text.
    constexpr qreal kLaidOutWidth = 900;
    chart_->resize(QSizeF(kLaidOutWidth, kLaidOutWidth * target.height() / target.width()));
    chart_->scene()->render(&painter, target, chart_->rect());
    chart_->resize(onScreen);
}

bool PaintOn(QPrinter& printer, const ChartsAndPaper::PaintPage& paint)
{
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    return paint(printer, QRectF(0, 0, page.width(), page.height()));
}

class Module final : public ChartsAndPaper {
public:
    std::unique_ptr<ChartDrawing> makeChart(QWidget* parent) override
    {
        return std::make_unique<RcfChartDrawing>(parent);
    }

    Printed printPage(QWidget* parent, PlannerDesktop& desktop, const PaintPage& paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (!desktop.setUpPrinter(parent, printer))
            return Printed::Cancelled;
        return PaintOn(printer, paint) ? Printed::Done : Printed::Failed;
    }

    bool writePdf(const QString& path, const PaintPage& paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return PaintOn(printer, paint);
    }

    bool askForPrinter(QWidget* parent, QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

} // namespace

} // namespace rotaglen::plannerwindow

// The one name the window looks up in the module.
extern "C" Q_DECL_EXPORT rotaglen::plannerwindow::ChartsAndPaper* rotaglen_planner_charts_and_paper()
{
    static rotaglen::plannerwindow::Module module;
    return &module;
}
