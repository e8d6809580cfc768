#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "plannerwindow/LightStartStyle.h"

namespace rotaglen::plannerwindow::testing {
namespace {

QImage Grabbed(QWidget& widget)
{
    widget.resize(160, 90);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The icons whose reading waits until they are drawn still come out as the style's own.
TEST(LightStartStyle, ADeferredIconIsTheStylesOwnWhenDrawn)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    LightStartStyle light(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap icon :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(int(icon));
        const QIcon deferred = light.standardIcon(icon);
        const QIcon own = fusion->standardIcon(icon);
        ASSERT_FALSE(own.isNull());
        EXPECT_FALSE(deferred.isNull());
        EXPECT_EQ(deferred.availableSizes(), own.availableSizes());
        for (const QSize size : {QSize(8, 16), QSize(16, 32)}) {
            EXPECT_EQ(deferred.pixmap(size).toImage(), own.pixmap(size).toImage()) << size.width();
        }
    }
}

// The group box frame drawn without Fusion's picture stands where Fusion's does and looks like it:
// no pixel further off than a shade, and the frame is there, not the bare background.
TEST(LightStartStyle, TheGroupBoxFrameLooksAsFusionDrawsIt)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    LightStartStyle light(QStyleFactory::create(QStringLiteral("Fusion")));
    QGroupBox own(QStringLiteral("Rotor"));
    own.setStyle(fusion.get());
    QGroupBox drawn(QStringLiteral("Rotor"));
    drawn.setStyle(&light);
    QWidget bare;
    bare.setStyle(fusion.get());
    const QImage expected = Grabbed(own), shown = Grabbed(drawn), background = Grabbed(bare);
    ASSERT_EQ(expected.size(), shown.size());
    int worst = 0, framePixels = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QColor a = expected.pixelColor(x, y), b = shown.pixelColor(x, y);
            worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
            if (expected.pixel(x, y) != background.pixel(x, y) && shown.pixel(x, y) != background.pixel(x, y))
                ++framePixels;
        }
    }
    EXPECT_LE(worst, 20);
    EXPECT_GT(framePixels, 2 * (160 + 60));
}

} // namespace
} // namespace rotaglen::plannerwindow::testing
