#pragma once

#include <QWidget>

#include <array>
#include <memory>

#include "calculator/DateLine.h"
#include "calculator/MainWindowCommands.h"
#include "calculator/MainWindowFields.h"
#include "calculator/UserMessages.h"
#include "infowindows/WebsiteOpener.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rotaglen {

class InputBox;
class RotorBox;

// The main window, "Rotaglen 1.0". Its controls hold the calculator's whole state; each user
// action runs one handler of the commands over their texts.
class Form1 final : public QWidget, private MainWindowFields {
    Q_OBJECT
public:
    // What the window needs from outside. The browser may outlive the window, since the website
    // window can still open the site after the main window has been closed.
    struct Services {
        MessageBox& messages;
        const Clock& clock;
        const DateLocale& locale;
        std::shared_ptr<WebsiteOpener> browser;
    };

    // The window with the desktop's message boxes, clock, locale and browser.
    Form1();
    explicit Form1(const Services& services);
    ~Form1() override;

    // The handlers of the window's own buttons; the others are the commands'.
    void Command1_Click(); // quit: closes this window only
    void Command6_Click(); // About
    void Command7_Click(); // Website
    void Command8_Click(); // Help

private:
    struct Desktop;
    explicit Form1(std::unique_ptr<Desktop> desktop);
    Form1(const Services& services, std::unique_ptr<Desktop>&& desktop);

    struct Buttons; // the command buttons, as build made them
    Buttons build();
    void wire(const Buttons& buttons);

    std::string text(Field field) const override;
    void setText(Field field, std::string_view text) override;
    void clearRotorList() override;
    void appendRotor(std::string_view name) override;

    std::unique_ptr<Desktop> desktop_; // the services of the first constructor, when it is used
    std::shared_ptr<WebsiteOpener> browser_;
    MainWindowCommands commands_;

    RotorBox* Combo1_ = nullptr;
    InputBox* Text9_ = nullptr;
    InputBox* Text10_ = nullptr;
    std::array<QLabel*, kFieldCount> labels_{}; // by field; null for the boxes
};

} // namespace rotaglen
