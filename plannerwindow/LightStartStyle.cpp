#include "plannerwindow/LightStartStyle.h"

#include <QGroupBox>
#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace rotaglen::plannerwindow {

namespace {

// A standard icon of `style`, asked for only when the icon is first drawn or measured.
class DeferredIcon final : public QIconEngine {
public:
    DeferredIcon(const QStyle& style, QStyle::StandardPixmap icon) : style_(style), icon_(icon) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return real().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return real().availableSizes(mode, state);
    }
    bool isNull() override { return real().isNull(); }
    QIconEngine* clone() const override { return new DeferredIcon(*this); }

private:
    const QIcon& real()
    {
        if (!read_) {
            real_ = style_.standardIcon(icon_);
            read_ = true;
        }
        return real_;
    }

    const QStyle& style_;
    QStyle::StandardPixmap icon_;
    bool read_ = false;
    QIcon real_;
};

bool IsFusion(const QStyle& style)
{
    return style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

} // namespace

QIcon LightStartStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                    const QWidget* widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredIcon(*baseStyle(), icon));
    return QProxyStyle::standardIcon(icon, option, widget);
}

void LightStartStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element != PE_FrameGroupBox || !IsFusion(*baseStyle())) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Fusion's frame begins below the title, as Fusion places it, and is its picture's rounded
    // outline (grey at a fifth) over a faint shade (black at 1 %).
    constexpr int kTopMargin = 3;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const int top = box && !box->isCheckable() && box->title().isEmpty()
                        ? kTopMargin
                        : std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                   option->fontMetrics.height()) +
                              kTopMargin;
    // The picture's outline runs one pixel in from the left and top, along the last at the right and
    // the bottom.
    const QRect area = option->rect.adjusted(0, top, 0, 0);
    const QRectF frame(area.x() + 1.5, area.y() + 1.5, area.width() - 2, area.height() - 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(0x75, 0x75, 0x75, 0x32), 1));
    painter->setBrush(QColor(0, 0, 0, 0x03));
    painter->drawRoundedRect(frame, 2, 2);
    painter->restore();
}

} // namespace rotaglen::plannerwindow
