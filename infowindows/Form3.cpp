#include "infowindows/Form3.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "infowindows/BuildSettings.h"
#include "infowindows/InformationWindow.h"
#include "infowindows/OpenOnce.h"
#include "windowparts/ControlFactories.h"
#include "windowparts/FontsAndColours.h"
#include "windowparts/Twips.h"
#include "windowparts/Utf8Text.h"
#include "windowparts/WindowBehaviour.h"

namespace rotaglen {

namespace {

QPointer<Form3> openWindow;

constexpr auto kUsage =
    "The Rotaglen prompts the user for an RCF value, and outputs the maximum RPM value for the chosen speed "
    "and rotor. The program may also be used to calulate the reverse, ie. an RPM value may be entered, and "
    "the program will calculate the maximum RCF. To use the calculator, simply input the desired RCF or RPM "
    "and click 'calculate'.";
constexpr auto kEquationIntro = "Maximum RCF and RPM values are calculated using the following equation:";
constexpr auto kFormula = "RCF = 11.17 r(cm) (rpm/1000)";
constexpr auto kReports =
    "This version has data for common Sorvall and Beckman rotors. Later versions will contain additional "
    "rotor data. Bug reports or suggestions to simplify or enhance the interface will be appreciated and may "
    "be e-mailed to:";

// The exponent stands this far right of the end of the formula and this far above its top.
constexpr QPoint kExponentOffset = TwipsPoint(45, -120);

constexpr int kLineY = Pixels(3840);

} // namespace

Form3* Form3::Open()
{
    return OpenOnce(openWindow, [] { return new Form3; });
}

Form3::Form3()
{
    SetUpInformationWindow(*this, Qt::Window, "Form3", QStringLiteral("Help"), TwipsSize(5910, 4575),
                           kFieldWhite);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("Frame1"));
    band->setGeometry(TwipsBox(0, 0, 6915, 495));
    SetColours(*band, QColor(kTitleBand));
    QLabel* title = AddLabel(*band, "Label1", TwipsBox(1530, 135, 3015, 255),
                             QStringLiteral("Rotaglen 1.0 help"), QColor(kTitleBand));
    title->setFont(DesignFont(kTitlePixelSize));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setWordWrap(true);

    const auto addText = [this](const char* name, const QRect& box, const QString& text) {
        QLabel* label = AddWrappedLabel(*this, name, box, text);
        SetColours(*label, QColor(kFieldWhite));
        return label;
    };
    addText("Label2", TwipsBox(240, 720, 5475, 1095), QString::fromLatin1(kUsage));
    QLabel* intro = addText("Label3", TwipsBox(240, 1920, 5355, 255), QString::fromLatin1(kEquationIntro));
    intro->setWordWrap(false);
    WidenToText(*intro, width());

    // The formula is two labels: the text, and its exponent in a much smaller face, raised after
    // "(rpm/1000)" so that the line reads as that bracket squared. The formula's box follows its
    // text and the exponent follows the box; otherwise the "2" would stand over the bracket.
    QLabel* formula = addText("Label7", TwipsBox(1920, 2400, 2115, 255), QString::fromLatin1(kFormula));
    formula->setWordWrap(false);
    WidenToText(*formula, width() - kExponentOffset.x() - Pixels(135));
    QLabel* exponent = addText("Label10", TwipsBox(4080, 2280, 135, 135), QStringLiteral("2"));
    exponent->setFont(ExponentFont());
    exponent->move(formula->geometry().topRight() + QPoint(1, 0) + kExponentOffset);
    // A screen reader reads the two labels one after the other, and a "2" standing alone after the
    // bracket would not say that it is raised: it is read as what it means.
    exponent->setAccessibleName(QStringLiteral("squared"));

    // The reports paragraph takes a line more in the substitute face than the window was drawn
    // for. Its box grows to hold it, and the e-mail address below moves down as far as needed, in
    // the free space above the line.
    QLabel* reports = addText("Label4", TwipsBox(240, 2760, 5595, 615), QString::fromLatin1(kReports));
    reports->resize(reports->width(), std::max(reports->height(), reports->heightForWidth(reports->width())));
    QLabel* email = addText("Label5", TwipsBox(2130, 3480, 1815, 255), FromUtf8(ContactEmail));
    email->move(email->x(),
                std::clamp(reports->geometry().bottom() + 1, email->y(), kLineY - email->height()));
    SetTextColour(*email, kEmailBlue);

    AddLine(*this, "Line1", Pixels(0), Pixels(5880), kLineY);

    QPushButton* ok = AddButton(*this, "Command1", TwipsBox(2610, 4020, 735, 375), QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &Form3::Command1_Click);
    ShowFocusedButtonAsDefault(*this, nullptr);
    ok->setFocus();
}

void Form3::Command1_Click() { close(); }

} // namespace rotaglen
