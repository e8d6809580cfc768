#include <QGroupBox>
#include <QStyleOptionButton>

#include "app/DesignFrame.h"
#include "catalogue/RotorCatalogue.h"
#include "tests/windows/WindowTestSupport.h"

// Every fixed text must fit its box in the face the windows use: a caption cut off at its end,
// or a paragraph that loses its last line, is what a substitute face for the one the windows
// were drawn in would bring.
namespace rotaglen::testing {
namespace {

QString Describe(const QWidget& widget)
{
    return widget.window()->objectName() + QLatin1Char('.') + widget.objectName();
}

// The part of a widget's box that its window shows: a box may be drawn reaching past the edge.
QRect VisibleRect(const QWidget& widget)
{
    QRect visible = widget.rect();
    for (const QWidget* w = &widget; w->parentWidget(); w = w->parentWidget()) {
        const QRect parent = w->parentWidget()->rect().translated(-widget.mapTo(w->parentWidget(), QPoint()));
        visible &= parent;
    }
    return visible;
}

void ExpectButtonFits(QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.features = button.autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button) & VisibleRect(button);
    const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, button.text());
    EXPECT_LE(text.width(), contents.width())
        << Describe(button).toStdString() << " " << button.text().toStdString();
    EXPECT_LE(text.height(), contents.height()) << Describe(button).toStdString();
}

// A single line fits when both its width and its height do.
void ExpectLineFits(const QLabel& label, const QString& text)
{
    const QRect room = label.contentsRect() & VisibleRect(label);
    const QFontMetrics metrics = label.fontMetrics();
    EXPECT_LE(metrics.horizontalAdvance(text), room.width())
        << Describe(label).toStdString() << " '" << text.toStdString() << "'";
    EXPECT_LE(metrics.height(), room.height()) << Describe(label).toStdString();
}

// Wrapped text fits when all its lines stand in the box and no word is wider than the box.
void ExpectParagraphFits(const QLabel& label)
{
    const QFontMetrics metrics = label.fontMetrics();
    EXPECT_EQ(VisibleRect(label), label.rect())
        << Describe(label).toStdString() << " reaches out of its window";
    EXPECT_LE(label.heightForWidth(label.width()), label.height()) << Describe(label).toStdString();
    for (const QString& word : label.text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_LE(metrics.horizontalAdvance(word), label.width())
            << Describe(label).toStdString() << " " << word.toStdString();
}

void ExpectAllFixedTextFits(QWidget& window)
{
    for (QPushButton* button : window.findChildren<QPushButton*>())
        ExpectButtonFits(*button);
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        if (label->wordWrap() && label->height() >= 2 * label->fontMetrics().height())
            ExpectParagraphFits(*label);
        else
            ExpectLineFits(*label, label->text());
    }
    for (const DesignFrame* frame : window.findChildren<DesignFrame*>()) {
        const QRect caption = frame->captionRect();
        if (caption.isNull())
            continue;
        EXPECT_TRUE(frame->rect().contains(caption)) << Describe(*frame).toStdString();
    }
}

using TextFit = MainWindowTest;

TEST_F(TextFit, TheFontInUseIsTheSubstituteFace)
{
    EXPECT_EQ(QFontInfo(window->font()).family(), "Liberation Sans")
        << "fonts-liberation is not installed: ./dev installs it";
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
            const RotorSpec& spec = entry.spec;
            for (const std::string_view value :
                 {spec.MaxSpeed, spec.MaxRcf, spec.RMax, spec.RMin, spec.RAv.value_or("   - "), spec.TubesVol,
                  spec.Capacity, spec.KFactor})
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
