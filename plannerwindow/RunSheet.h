#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

#include "planner/LoadPicture.h"

class QPagedPaintDevice;
class QRectF;

namespace rotaglen::plannerwindow {

class RcfChart;

// The page taped to the centrifuge: one run, the one the tab in use plans, with the blanks a person
// fills in by hand at the machine; or, printed from Compare, the comparison. Each part is given by
// the panel whose figures it holds, so nothing of another tab's ever reaches it.
struct RunSheet {
    struct Section {
        QString heading;
        std::vector<std::pair<QString, QString>> rows; // caption, value
    };
    struct Table {
        QStringList columns;
        std::vector<QStringList> rows;
    };
    QString title;
    QString run;                // the run in one line: what to set on the centrifuge
    std::vector<Section> left;  // the rotor
    std::vector<Section> right; // the run's figures and where they came from
    std::optional<Table> table; // a comparison, on as many pages as its rows take
    QStringList blanks;         // captions of lines left to be filled in by hand
    bool sampleList = false;    // ruled lines for the samples, numbered
    bool chart = false;         // the chart of the RCF along the tube
    // The tubes' places: the rotor from above with the ones to load, and the same in words.
    std::optional<planner::LoadPicture> load;
    QString footnote;
};

// Lays the sheet out on `page` within `area` (in the page's pixels): a run on one page, its text
// shrunk where the page is small; a comparison's table on further pages where it needs them. False
// when the page cannot be drawn on (a PDF file that cannot be written, a printer gone).
bool PaintRunSheet(QPagedPaintDevice& page, const QRectF& area, const RunSheet& sheet, RcfChart& chart);

} // namespace rotaglen::plannerwindow
