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
#include <cstdint>
#include <iterator>
#include <string>

#include "plannerwindow/ChartsAndPaper.h"
#include "plannerwindow/PlannerDesktop.h"

namespace rotaglen::plannerwindow {

namespace {

using planner::ChartLines;
using planner::LineColours;

class RcfChartDrawing final : public ChartDrawing {
public:
    explicit RcfChartDrawing(QWidget* parent);
    ~RcfChartDrawing() override { delete view_; }

    QWidget* view() override { return view_; }
    void draw(const ChartLines& lines, const LineColours& colours, const QPalette& palette, const QFont& font,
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

void RcfChartDrawing::draw(const ChartLines& lines, const LineColours& colours, const QPalette& palette,
                           const QFont& font, const QString& description)
{
    if (view_->accessibleDescription() != description)
        view_->setAccessibleDescription(description);
    chart_->setTheme(palette.color(QPalette::Base).lightness() < 128 ? QChart::ChartThemeDark
                                                                     : QChart::ChartThemeLight);
    chart_->setBackgroundBrush(palette.brush(QPalette::Base));
    chart_->setBackgroundRoundness(0);
    chart_->setPlotAreaBackgroundVisible(false);
    chart_->legend()->setLabelColor(palette.color(QPalette::Text));
    chart_->legend()->setFont(font);
    for (QValueAxis* axis : {radiusAxis_, rcfAxis_}) {
        axis->setLabelsBrush(palette.brush(QPalette::Text));
        axis->setTitleBrush(palette.brush(QPalette::Text));
        axis->setLabelsFont(font);
        axis->setTitleFont(font);
        axis->setLinePenColor(palette.color(QPalette::Text));
        QColor grid = palette.color(QPalette::Text);
        grid.setAlphaF(0.2f);
        axis->setGridLineColor(grid);
    }
    // Each line has a hue, a pattern, a marker in the legend and a label of its own beside it, so
    // that it is told apart without its colour: on a grey printer, by a reader who does not see
    // the colours apart. The widths are in the chart's own units, not the device's, so that the
    // lines keep their weight on paper, where a device pixel is a 1200th of an inch. The lines
    // are the planner's, in its order: the curve, the limit, R av, the chosen radius.
    struct Line {
        QLineSeries* series;
        std::uint32_t colour;
        Qt::PenStyle style;
        qreal width;
        QLegend::MarkerShape marker;
    };
    const Line drawn[] = {
        {rcf_, colours.rcf, Qt::SolidLine, 3, QLegend::MarkerShapeFromSeries},
        {maxRcf_, colours.maxRcf, Qt::DashLine, 2, QLegend::MarkerShapeRectangle},
        {rAv_, colours.rAv, Qt::DotLine, 2.5, QLegend::MarkerShapeCircle},
        {chosen_, colours.chosen, Qt::DashDotLine, 2, QLegend::MarkerShapeTriangle},
    };
    static_assert(std::size(drawn) == 4);
    chart_->setTitle(QString::fromStdString(lines.note));
    chart_->setTitleFont(font);
    chart_->setTitleBrush(palette.brush(QPalette::Text));
    // The axes as the planner rounded them, ticked where it ticks them.
    const auto setAxis = [](QValueAxis& axis, const planner::ChartAxis& from) {
        axis.setRange(from.from, from.to);
        axis.setTickCount(int(std::max<std::size_t>(2, from.ticks.size())));
    };
    setAxis(*radiusAxis_, lines.radiusAxis);
    setAxis(*rcfAxis_, lines.rcfAxis);
    for (std::size_t i = 0; i < std::size(drawn); ++i) {
        const Line& line = drawn[i];
        const planner::ChartSeries* planned = i < lines.series.size() ? &lines.series[i] : nullptr;
        const QColor colour = QColor::fromRgb(QRgb(line.colour));
        QPen pen(colour, line.width, line.style);
        pen.setCosmetic(false);
        line.series->setPen(pen);
        line.series->setName(planned ? QString::fromStdString(planned->name) : QString());
        line.series->clear();
        line.series->setPointLabelsColor(colour);
        line.series->setPointLabelsFont(font);
        line.series->setPointLabelsClipping(false);
        for (QLegendMarker* marker : chart_->legend()->markers(line.series)) {
            marker->setShape(line.marker);
            marker->setBrush(colour);
            marker->setVisible(planned && !planned->name.empty());
        }
        if (!planned)
            continue;
        for (const planner::ChartPoint& point : planned->points)
            line.series->append(point.mm, point.rcfG);
        line.series->setPointLabelsFormat(QString::fromStdString(planned->label));
        line.series->setPointLabelsVisible(!planned->label.empty() && line.series->count() > 0);
        for (int point = 0; point < line.series->count(); ++point)
            line.series->setPointConfiguration(point, QXYSeries::PointConfiguration::LabelVisibility,
                                               point == planned->labelledPoint);
    }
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
