#include "plannerwindow/CaptionFace.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>

namespace rotaglen::plannerwindow {
namespace {

// The application's font as the desktop would have set it, put back after each case.
class CaptionFace : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setFont(saved); }
    const QFont saved = QApplication::font();
};

// Where fontconfig answers the desktop's "sans-serif" with Liberation Mono (fonts-liberation,
// which the build machine has), the captions still come out in a proportional face, at the
// desktop's size.
TEST_F(CaptionFace, AFixedPitchDesktopFaceIsReplacedAtItsSize)
{
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setPointSizeF(10.5);
    QApplication::setFont(mono);
    ASSERT_TRUE(QFontInfo(QApplication::font()).fixedPitch()) << "the machine has no Liberation Mono";

    KeepCaptionsInAProportionalFace();
    const QFontInfo shown(QApplication::font());
    EXPECT_FALSE(shown.fixedPitch()) << shown.family().toStdString();
    EXPECT_EQ(shown.family().toStdString(), "Liberation Sans");
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 10.5);
}

TEST_F(CaptionFace, AProportionalDesktopFaceIsKept)
{
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPointSizeF(12);
    QApplication::setFont(serif);
    ASSERT_FALSE(QFontInfo(QApplication::font()).fixedPitch());

    KeepCaptionsInAProportionalFace();
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), "Liberation Serif");
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 12);
}

} // namespace
} // namespace rotaglen::plannerwindow
