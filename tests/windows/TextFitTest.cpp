#include "tests/windowparts/TextFit.h"
#include "catalogue/RotorCatalogue.h"
#include "tests/windows/WindowTestSupport.h"

namespace rotaglen::testing {
namespace {

using TextFit = MainWindowTest;

TEST_F(TextFit, TheFontInUseIsTheSubstituteFace)
{
    EXPECT_EQ(QFontInfo(window->font()).family(), "Liberation Sans")
        << "the Liberation faces built into the program were not registered at start-up";
}

TEST_F(TextFit, EveryCaptionOfTheMainWindowFits) { ExpectAllFixedTextFits(*window); }

TEST_F(TextFit, EveryFixedTextOfTheInformationWindowsFits)
{
    for (const char* button : {"Command6", "Command8", "Command7"}) {
        clickOn(button);
        Activate(*window);
    }
    for (const char* name : {"Form2", "Form3", "Form5"}) {
        SCOPED_TRACE(name);
        const auto windows = VisibleWindows(QString::fromLatin1(name));
        ASSERT_EQ(windows.size(), 1u);
        ExpectAllFixedTextFits(*windows.front());
    }
}

// The catalogue's texts are not fixed captions, but each is shown in a box of fixed size.
TEST_F(TextFit, EveryCatalogueTextFitsTheFieldThatShowsIt)
{
    const auto* valueBox = control<QLabel>("Label24");
    const auto* maker = control<QLabel>("Label16");
    for (const Manufacturer manufacturer :
         {Manufacturer::BeckmanInstruments, Manufacturer::Sorvall, Manufacturer::Other})
        ExpectLineFits(*maker, QString::fromUtf8(RotorCatalogue::DisplayName(manufacturer).data()));

    QLineEdit* rotorField = control<QComboBox>("Combo1")->lineEdit();
    constexpr int kLineEditMargins = 2 * 2; // Qt keeps two pixels each side of a line edit's text
    const int rotorRoom = rotorField->contentsRect().width() - kLineEditMargins;
    for (const Manufacturer manufacturer : {Manufacturer::BeckmanInstruments, Manufacturer::Sorvall}) {
        for (const CatalogueEntry& entry : RotorCatalogue::Rotors(manufacturer)) {
            const QString name = QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
            EXPECT_LE(rotorField->fontMetrics().horizontalAdvance(name), rotorRoom) << entry.name;
            const RotorSpec& specs = entry.specs;
            for (const std::string_view value :
                 {specs.MaxSpeed, specs.MaxRcf, specs.RMax, specs.RMin, specs.RAv.value_or("   - "),
                  specs.TubesVol, specs.Capacity, specs.KFactor})
                ExpectLineFits(*valueBox, QString::fromUtf8(value.data(), qsizetype(value.size())));
        }
    }
}

// The widest date line of the US locale, two-digit month and day, fits its box.
TEST(DateLineFit, TheWidestUsDateLineFits)
{
    RecordingMessageBox messages;
    FixedClock clock{{2026, 12, 31, 12, 5}};
    UsDateLocale locale;
    Form1 window(Form1::Services{messages, clock, locale, nullptr});
    const auto* dateLine = window.findChild<QLabel*>(QStringLiteral("Label15"));
    ASSERT_NE(dateLine, nullptr);
    EXPECT_EQ(dateLine->text(), "12/31/2026 12:05 PM");
    ExpectLineFits(*dateLine, dateLine->text());
    EXPECT_LE(dateLine->geometry().right(), window.width() - 1);
}

} // namespace
} // namespace rotaglen::testing
