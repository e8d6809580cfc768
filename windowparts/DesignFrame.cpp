#include "windowparts/DesignFrame.h"

#include <QPainter>
#include <qdrawutil.h>

namespace rotaglen {

namespace {

constexpr int kCaptionIndent = 8;  // from the frame's left edge to the caption's gap
constexpr int kCaptionPadding = 2; // blank on either side of the caption, breaking the line

} // namespace

DesignFrame::DesignFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

QRect DesignFrame::captionRect() const
{
    if (title().isEmpty())
        return {};
    const QFontMetrics metrics = fontMetrics();
    return {kCaptionIndent + kCaptionPadding, 0, metrics.horizontalAdvance(title()), metrics.height()};
}

void DesignFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // An etched line: a dark line with a light one inside it, in the colours of the desktop's
    // theme. (Styles draw a group box's border below a caption line of their own, not through it.)
    qDrawShadeRect(&painter, rect().adjusted(0, fontMetrics().height() / 2, 0, 0), palette(), true, 1, 0);

    const QRect caption = captionRect();
    if (caption.isEmpty())
        return;
    painter.fillRect(caption.adjusted(-kCaptionPadding, 0, kCaptionPadding, 0),
                     palette().brush(backgroundRole()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

} // namespace rotaglen
