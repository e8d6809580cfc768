#include "plannerwindow/RunSheet.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "plannerwindow/RcfChart.h"

namespace rotaglen::plannerwindow {

namespace {

// The height one column of sections takes, or draws when `painter` draws.
qreal Column(QPainter& painter, const std::vector<RunSheet::Section>& sections, const QRectF& area,
             const QFont& font, bool draw)
{
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF plain(font, painter.device());
    const QFontMetricsF heading(bold, painter.device());
    const qreal captionWidth = area.width() * 0.45;
    qreal y = area.top();
    for (const RunSheet::Section& section : sections) {
        if (draw) {
            painter.setFont(bold);
            painter.drawText(QRectF(area.left(), y, area.width(), heading.height()), Qt::AlignLeft,
                             section.heading);
        }
        y += heading.height() * 1.2;
        for (const auto& [caption, value] : section.rows) {
            const QRectF valueBox(area.left() + captionWidth, y, area.width() - captionWidth, 1e6);
            const qreal height =
                std::max(plain.height(), plain.boundingRect(valueBox, Qt::TextWordWrap, value).height());
            if (draw) {
                painter.setFont(font);
                painter.drawText(QRectF(area.left(), y, captionWidth, height),
                                 Qt::AlignLeft | Qt::TextWordWrap, caption);
                painter.drawText(QRectF(valueBox.topLeft(), QSizeF(valueBox.width(), height)),
                                 Qt::AlignLeft | Qt::TextWordWrap, value);
            }
            y += height;
        }
        y += plain.height() * 0.6;
    }
    return y - area.top();
}

} // namespace

bool PaintRunSheet(QPaintDevice& page, const QRectF& area, const RunSheet& sheet, RcfChart& chart)
{
    QPainter painter;
    if (!painter.begin(&page))
        return false;
    const qreal gap = area.width() * 0.04;
    const qreal columnWidth = (area.width() - gap) / 2;

    QFont title(QStringLiteral("Liberation Sans"));
    title.setPointSizeF(15);
    title.setBold(true);
    QFont text(QStringLiteral("Liberation Sans"));
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPointSizeF(8);
    const QFontMetricsF titleMetrics(title, &page);
    const qreal titleHeight = titleMetrics.height() * 1.6;
    const qreal footHeight = QFontMetricsF(small, &page).height() * 3;
    const qreal chartHeight = area.height() * 0.36;

    // The largest text size at which both columns fit above the chart: the sheet is one page.
    const qreal room = area.height() - titleHeight - chartHeight - footHeight;
    qreal points = 10;
    for (; points > 5; points -= 0.5) {
        text.setPointSizeF(points);
        const qreal tallest =
            std::max(Column(painter, sheet.left, QRectF(0, 0, columnWidth, room), text, false),
                     Column(painter, sheet.right, QRectF(0, 0, columnWidth, room), text, false));
        if (tallest <= room)
            break;
    }
    text.setPointSizeF(points);

    painter.setPen(Qt::black);
    painter.setFont(title);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight), Qt::AlignLeft, sheet.title);
    const qreal top = area.top() + titleHeight;
    const qreal leftHeight =
        Column(painter, sheet.left, QRectF(area.left(), top, columnWidth, room), text, true);
    const qreal rightHeight = Column(
        painter, sheet.right, QRectF(area.left() + columnWidth + gap, top, columnWidth, room), text, true);
    const qreal chartTop = top + std::max(leftHeight, rightHeight);
    chart.renderInto(painter, QRectF(area.left(), chartTop, area.width(), chartHeight));
    painter.setPen(Qt::black);
    painter.setFont(small);
    painter.drawText(QRectF(area.left(), chartTop + chartHeight + footHeight * 0.2, area.width(), footHeight),
                     Qt::AlignLeft | Qt::TextWordWrap, sheet.footnote);
    return painter.end();
}

} // namespace rotaglen::plannerwindow
