#include "infowindows/Form2.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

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

QPointer<Form2> openWindow;

} // namespace

Form2* Form2::Open()
{
    return OpenOnce(openWindow, [] { return new Form2; });
}

Form2::Form2()
{
    // Out of the task bar: a tool window, still a top-level window of its own.
    SetUpInformationWindow(*this, Qt::Tool, "Form2", QStringLiteral("About"), TwipsSize(3615, 3270));

    QGroupBox* frame = AddFrame(*this, "Frame1", TwipsBox(120, 0, 3375, 1695));

    QLabel* title =
        AddWrappedLabel(*frame, "Label3", TwipsBox(810, 240, 1875, 255), QStringLiteral("Rotaglen 1.0"));
    QFont underlined = DesignFont();
    underlined.setUnderline(true);
    title->setFont(underlined);

    QLabel* author =
        AddWrappedLabel(*frame, "Label1", TwipsBox(120, 510, 3135, 615), FromUtf8(AuthorDetails));
    author->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    author->setToolTip(QStringLiteral("authors details"));

    QLabel* email = AddWrappedLabel(*frame, "Label2", TwipsBox(480, 1185, 2415, 255),
                                    QStringLiteral("e-mail: ") + FromUtf8(ContactEmail));
    SetTextColour(*email, kEmailBlue);

    // The home page's box overlaps the bottom of the e-mail line's box, where the descenders of
    // "g" and "p" stand. Its background is the frame's own colour, so it is left unpainted rather
    // than drawn over them.
    QLabel* homePage =
        AddWrappedLabel(*frame, "Label5", TwipsBox(900, 1350, 1680, 195), FromUtf8(HomePageAddress));
    homePage->setAutoFillBackground(false);
    SetTextColour(*homePage, kAddressRed);

    AddLine(*this, "Line1", Pixels(0), Pixels(3600), Pixels(1800));

    QLabel* disclaimer = AddWrappedLabel(*this, "Label4", TwipsBox(210, 1950, 3225, 825), QString());
    disclaimer->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    disclaimer->setToolTip(QStringLiteral("disclaimer"));

    QPushButton* ok = AddButton(*this, "Command1", TwipsBox(1530, 2820, 615, 375), QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &Form2::Command1_Click);
    ShowFocusedButtonAsDefault(*this, nullptr);
    ok->setFocus();
}

void Form2::Command1_Click() { close(); }

} // namespace rotaglen
