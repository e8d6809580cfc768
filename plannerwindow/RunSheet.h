#pragma once

#include <QString>

#include <utility>
#include <vector>

class QPaintDevice;
class QRectF;

namespace rotaglen::plannerwindow {

class RcfChart;

// One page to take to the centrifuge: the rotor, its figures and the inputs they came from, with
// the chart of the RCF along the tube.
struct RunSheet {
    struct Section {
        QString heading;
        std::vector<std::pair<QString, QString>> rows; // caption, value as the window shows them
    };
    QString title;
    std::vector<Section> left, right; // the page's two columns
    QString footnote;
};

// Lays the sheet out on `page` within `area` (in the page's pixels), shrinking its text where the
// page is small; false when the page cannot be drawn on (a PDF file that cannot be written, a
// printer gone).
bool PaintRunSheet(QPaintDevice& page, const QRectF& area, const RunSheet& sheet, RcfChart& chart);

} // namespace rotaglen::plannerwindow
