#pragma once

#include <QString>

#include <utility>
#include <vector>

class QPrinter;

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

// Lays the sheet out on one page of `printer`, shrinking its text where the page is small; false
// when the printer cannot be drawn on (a PDF file that cannot be written, a printer gone).
bool PrintRunSheet(QPrinter& printer, const RunSheet& sheet, RcfChart& chart);

} // namespace rotaglen::plannerwindow
