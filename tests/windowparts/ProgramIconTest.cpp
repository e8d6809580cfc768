#include <gtest/gtest.h>

#include <QImage>

#include <set>

namespace {

// The picture every window of the calculator and its message boxes show, as it is drawn: the
// desktop shows it at 32 x 32 and the theme icons are grown from it pixel for pixel.
TEST(ProgramIcon, IsA32By32PictureOfAtMost16Colours)
{
    const QImage image(QStringLiteral(ROTAGLEN_ICON_FILE), "XPM");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(32, 32));
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 4u);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corners are transparent";
    EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
}

} // namespace
