#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "app/Startup.h"

// One application for every window test, on the offscreen platform unless told otherwise, set up
// as the program sets up its own, with the locale fixed so no result depends on the machine's
// settings.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication application(argc, argv);
    rotaglen::SetUpApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
