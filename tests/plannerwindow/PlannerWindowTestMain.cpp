#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

// One application for every test, on the offscreen platform, with a locale whose decimal point is
// "," so that a box read by the desktop's locale instead of by the window's own rule shows up.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
