#pragma once

// What the planner window needs of Qt Charts and Qt Print Support. Those two, with the OpenGL
// libraries Qt Charts brings, cost a fifth of the window's start and 1.6 MiB it would hold from the
// first frame on, for a chart that appears only once a figure is typed and a sheet seldom printed;
// so they live in a module of their own, loaded the first time a chart is drawn or a sheet printed.
//
// The module and the window share only this header and the abstract classes in it: the module
// calls nothing of the window's but through these interfaces and the callbacks given to it.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "planner/ChartLines.h"

class QFont;
class QPagedPaintDevice;
class QPainter;
class QPalette;
class QPrinter;
class QRectF;
class QWidget;

namespace rotaglen::plannerwindow {

class PlannerDesktop;

// One chart on the screen.
class ChartDrawing {
public:
    virtual ~ChartDrawing() = default;
    virtual QWidget* view() = 0;
    // The lines in their colours, on the background, texts and font of the window's palette and
    // font: the chart has none of its own. `description` is what screen readers read for it.
    virtual void draw(const planner::ChartLines& lines, const planner::LineColours& colours, const QPalette& palette,
                      const QFont& font, const QString& description) = 0;
    // The chart as last drawn, into `target`: laid out at a screen's size and scaled onto it.
    virtual void renderInto(QPainter& painter, const QRectF& target) = 0;
};

class ChartsAndPaper {
public:
    virtual ~ChartsAndPaper() = default;

    virtual std::unique_ptr<ChartDrawing> makeChart(QWidget* parent) = 0;

    // Draws on `page` within `area` (in the page's pixels), starting further pages on it where it
    // needs them; false when it cannot be drawn.
    using PaintPage = std::function<bool(QPagedPaintDevice& page, const QRectF& area)>;
    enum class Printed { Done, Cancelled, Failed };
    // The printer chosen through `desktop`, then the page printed on it.
    virtual Printed printPage(QWidget* parent, PlannerDesktop& desktop, const PaintPage& paint) = 0;
    // The page written to a PDF file of A4.
    virtual bool writePdf(const QString& path, const PaintPage& paint) = 0;
    // The desktop's print dialog for `printer`; false when the user cancels.
    virtual bool askForPrinter(QWidget* parent, QPrinter& printer) = 0;
};

// The module, loaded the first time it is asked for; none, with `problem` saying why, when it
// cannot be loaded.
ChartsAndPaper* LoadChartsAndPaper(QString* problem = nullptr);

} // namespace rotaglen::plannerwindow
