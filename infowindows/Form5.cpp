#include "infowindows/Form5.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "infowindows/BuildSettings.h"
#include "infowindows/InformationWindow.h"
#include "infowindows/OpenOnce.h"
#include "windowparts/ControlFactories.h"
#include "windowparts/Twips.h"
#include "windowparts/Utf8Text.h"
#include "windowparts/WindowBehaviour.h"

namespace rotaglen {

namespace {

QPointer<Form5> openWindow;

} // namespace

Form5* Form5::Open(std::shared_ptr<WebsiteOpener> browser)
{
    return OpenOnce(openWindow, [&browser] { return new Form5(std::move(browser)); });
}

Form5::Form5(std::shared_ptr<WebsiteOpener> browser) : browser_(std::move(browser))
{
    SetUpInformationWindow(*this, Qt::Window, "Form5", FromUtf8(WebsiteAddress), TwipsSize(2970, 1215));

    QLabel* question = AddWrappedLabel(
        *this, "Label1", TwipsBox(0, 120, 3015, 495),
        QStringLiteral("This requires a web browser and internet connection. Do you wish to continue?"));
    question->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    QPushButton* yes = AddButton(*this, "Command1", TwipsBox(600, 720, 735, 375), QStringLiteral("Yes"));
    QPushButton* no = AddButton(*this, "Command2", TwipsBox(1680, 720, 735, 375), QStringLiteral("No"));
    // The question's box is drawn a little wider than the window. In the substitute face its first
    // line would reach past the window's edge and be cut, so it wraps within the window instead,
    // taking a third line in the room above the buttons.
    question->resize(std::min(question->width(), width() - question->x()), question->height());
    question->resize(question->width(), std::clamp(question->heightForWidth(question->width()),
                                                   question->height(), yes->y() - question->y()));

    // Neither button is the window's default: Enter presses the one that has the focus.
    connect(yes, &QPushButton::clicked, this, &Form5::Command1_Click);
    connect(no, &QPushButton::clicked, this, &Form5::Command2_Click);
    setTabOrder(yes, no);
    ShowFocusedButtonAsDefault(*this, nullptr);
    yes->setFocus();
}

// The window is gone from the screen before the browser is asked for, so that a slow browser
// start does not leave the question standing.
void Form5::Command1_Click()
{
    close();
    if (browser_)
        browser_->open(WebsiteAddress);
}

void Form5::Command2_Click() { close(); }

} // namespace rotaglen
