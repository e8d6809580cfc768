#pragma once

#include <QProxyStyle>

namespace rotaglen::plannerwindow {

// The desktop's style, drawn without reading a picture at start. The first picture Qt reads makes
// it load every image format plugin it has (GIF, ICO, JPEG and libjpeg): a twentieth of the planner
// window's start and more than half a mebibyte, for two pictures: the menu bar's extension button,
// which shows only when the menus do not fit, so its icon is read when first drawn; and the Fusion
// style's group box frame, a soft rounded rectangle drawn here with the same colours instead.
class LightStartStyle final : public QProxyStyle {
public:
    // Over `base`, which it takes; the desktop's own style when none is given.
    explicit LightStartStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace rotaglen::plannerwindow
