#include "app/Form1.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/InputBox.h"
#include "app/QtPlatform.h"
#include "app/RotorBox.h"
#include "infowindows/Form2.h"
#include "infowindows/Form3.h"
#include "infowindows/Form5.h"
#include "windowparts/Accessibility.h"
#include "windowparts/ControlFactories.h"
#include "windowparts/FontsAndColours.h"
#include "windowparts/Twips.h"
#include "windowparts/Utf8Text.h"
#include "windowparts/WindowBehaviour.h"

namespace rotaglen {

namespace {

std::size_t Index(Field field) { return static_cast<std::size_t>(field); }

// One of the two calculator frames: an input box under its caption and a result under its own,
// both captions in the frame's colour.
struct CalculatorDesign {
    const char* frameName;
    QRect frameBox;
    const char* title;
    const char* inputCaptionName;
    const char* inputCaption;
    const char* inputName;
    const char* resultCaptionName;
    const char* resultCaption;
    const char* resultName;
    QRgb captionColour;
};

struct Calculator {
    InputBox* input;
    QLabel* result;
};

Calculator AddCalculator(QWidget& window, const CalculatorDesign& design)
{
    QGroupBox* frame = AddFrame(window, design.frameName, design.frameBox, QString::fromLatin1(design.title));
    const QColor captionColour(design.captionColour);
    QLabel* inputCaption = AddLabel(*frame, design.inputCaptionName, TwipsBox(240, 360, 975, 255),
                                    QString::fromLatin1(design.inputCaption), captionColour);
    auto* input = new InputBox(frame);
    input->setObjectName(QString::fromLatin1(design.inputName));
    input->setGeometry(TwipsBox(1440, 360, 855, 285));
    SetColours(*input, QColor(kFieldWhite));
    SetCaption(*inputCaption, *input);
    QLabel* resultCaption = AddLabel(*frame, design.resultCaptionName, TwipsBox(240, 720, 975, 255),
                                     QString::fromLatin1(design.resultCaption), captionColour);
    QLabel* result = AddFieldLabel(*frame, design.resultName, TwipsBox(1440, 720, 855, 255));
    SetCaption(*resultCaption, *result);
    return {input, result};
}

} // namespace

struct Form1::Buttons {
    QPushButton* Command1; // quit
    QPushButton* Command2; // Beckman
    QPushButton* Command3; // Sorvall
    QPushButton* Command4; // calculate
    QPushButton* Command5; // Other
    QPushButton* Command6; // About
    QPushButton* Command7; // Website
    QPushButton* Command8; // Help
    QPushButton* Command9; // reset
};

struct Form1::Desktop {
    QtMessageBox messages;
    SystemClock clock;
    SystemDateLocale locale;

    Services services() { return {messages, clock, locale, std::make_shared<DesktopBrowser>()}; }
};

Form1::Form1() : Form1(std::make_unique<Desktop>()) {}

Form1::Form1(std::unique_ptr<Desktop> desktop) : Form1(desktop->services(), std::move(desktop)) {}

Form1::Form1(const Services& services) : Form1(services, nullptr) {}

Form1::Form1(const Services& services, std::unique_ptr<Desktop>&& desktop)
    : desktop_(std::move(desktop)), browser_(services.browser),
      commands_(*this, services.messages, services.clock, services.locale)
{
    if (desktop_)
        desktop_->messages.setOwner(this);
    wire(build());
    commands_.Form_Load();
    // The date line is the one text whose length depends on the user: the locale's short date.
    // Its box grows to the right where the line needs it, over the empty strip at the bottom.
    WidenToText(*labels_[Index(Field::Label15)], width());
    CentreOnScreen(*this);
}

Form1::~Form1() = default;

Form1::Buttons Form1::build()
{
    MakeFixedWindow(*this, "Form1", QStringLiteral("Rotaglen 1.0"), TwipsSize(6495, 5790));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const auto field = [this](Field which, QLabel* label) { labels_[Index(which)] = label; };

    // The title band is wider than the window and so reaches its right edge.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("Frame6"));
    band->setGeometry(TwipsBox(0, 0, 6735, 495));
    SetColours(*band, QColor(kTitleBand));
    QLabel* title = AddLabel(*band, "Label1", TwipsBox(2250, 120, 2235, 255), QStringLiteral("Rotaglen 1.0"),
                             QColor(kTitleBand));
    title->setFont(DesignFont(kTitlePixelSize));

    QGroupBox* choose = AddFrame(*this, "Frame3", TwipsBox(240, 600, 3015, 1215));
    QPushButton* beckman = AddButton(*choose, "Command2", TwipsBox(120, 240, 855, 375),
                                     QStringLiteral("&Beckman "), QStringLiteral("Beckman Instruments"));
    QPushButton* sorvall = AddButton(*choose, "Command3", TwipsBox(1080, 240, 855, 375),
                                     QStringLiteral("&Sorvall"), QStringLiteral("Sorvall Rotors"));
    QPushButton* other = AddButton(*choose, "Command5", TwipsBox(2040, 240, 855, 375),
                                   QStringLiteral("&Other"), QStringLiteral("unavailable with this version"));
    other->setEnabled(false); // no rotors of other makers yet
    QPushButton* about =
        AddButton(*choose, "Command6", TwipsBox(120, 720, 855, 375), QStringLiteral("&About"));
    QPushButton* help =
        AddButton(*choose, "Command8", TwipsBox(1080, 720, 855, 375), QStringLiteral("&Help"));
    QPushButton* website = AddButton(*choose, "Command7", TwipsBox(2040, 720, 855, 375),
                                     QStringLiteral("&Website"), QStringLiteral("Orvane website"));

    QGroupBox* rotor = AddFrame(*this, "Frame4", TwipsBox(3480, 600, 2775, 1215), QStringLiteral("Rotor"));
    // The manufacturer line has no caption of its own: screen readers tell it by its tooltip.
    QLabel* maker = AddFieldLabel(*rotor, "Label16", TwipsBox(240, 360, 1935, 255));
    maker->setToolTip(QStringLiteral("manufacturer"));
    field(Field::Label16, maker);
    Combo1_ = new RotorBox(rotor);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setGeometry(TwipsBox(225, 720, 2175, 315));
    Combo1_->setToolTip(QStringLiteral("select rotor"));
    SetColours(*Combo1_, QColor(kFieldWhite));

    QGroupBox* specs =
        AddFrame(*this, "Frame2", TwipsBox(240, 2040, 3015, 3375), QStringLiteral("Rotor specifications"));
    struct SpecRow {
        const char* captionName;
        const char* caption;
        const char* valueName;
        Field value;
    };
    constexpr SpecRow kRows[] = {
        {"Label2", "max speed (rpm)", "Label19", Field::Label19},
        {"Label3", "max RCF (g)", "Label20", Field::Label20},
        {"Label4", "R max (mm)", "Label21", Field::Label21},
        {"Label5", "R min (mm)", "Label22", Field::Label22},
        {"Label9", "R av (mm)", "Label23", Field::Label23},
        {"Label6", "No. tubes,vol (ml)", "Label24", Field::Label24},
        {"Label7", "capacity (ml)", "Label25", Field::Label25},
        {"Label8", "k factor", "Label26", Field::Label26},
    };
    constexpr int kFirstRowTop = Pixels(360);
    constexpr int kRowStep = Pixels(360);
    int top = kFirstRowTop;
    for (const SpecRow& row : kRows) {
        QLabel* caption =
            AddLabel(*specs, row.captionName, QRect(Pixels(240), top, Pixels(1335), Pixels(255)),
                     QString::fromLatin1(row.caption), QColor(kSpecCaption));
        QLabel* value =
            AddFieldLabel(*specs, row.valueName, QRect(Pixels(1800), top, Pixels(855), Pixels(255)));
        SetCaption(*caption, *value);
        field(row.value, value);
        top += kRowStep;
    }

    const auto [rpmInput, rcfResult] = AddCalculator(
        *this, {"Frame5", TwipsBox(3480, 2040, 2775, 1215), "RCF calculator", "Label11",
                "  Input RPM:", "Text10", "Label13", "RCF at RPM:", "Label18", kRpmCalculatorCaption});
    Text10_ = rpmInput;
    field(Field::Label18, rcfResult);
    const auto [rcfInput, rpmResult] = AddCalculator(
        *this, {"Frame1", TwipsBox(3480, 3360, 2775, 1215), "RPM calculator", "Label10",
                "  Input RCF:", "Text9", "Label12", "RPM at RCF:", "Label17", kRcfCalculatorCaption});
    Text9_ = rcfInput;
    field(Field::Label17, rpmResult);

    QGroupBox* commands = AddFrame(*this, "Frame7", TwipsBox(3480, 4680, 2775, 735));
    QPushButton* calculate = AddButton(*commands, "Command4", TwipsBox(120, 240, 855, 375),
                                       QStringLiteral("&calculate"), QStringLiteral("calculate RCF or RPM"));
    QPushButton* reset =
        AddButton(*commands, "Command9", TwipsBox(1080, 240, 735, 375), QStringLiteral("&reset"));
    QPushButton* quit =
        AddButton(*commands, "Command1", TwipsBox(1920, 240, 735, 375), QStringLiteral("&quit"));

    field(Field::Label15, AddLabel(*this, "Label15", TwipsBox(2760, 5520, 1575, 255)));

    // The keyboard order: the calculator first, then the commands, the makers, the information
    // buttons and last the rotor box, from which Tab wraps round to the RPM input.
    QWidget* const order[] = {Text10_, Text9_, calculate, reset, quit,    beckman,
                              sorvall, other,  about,     help,  website, Combo1_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    ShowFocusedButtonAsDefault(*this, calculate);
    Text10_->setFocus();
    return {.Command1 = quit,
            .Command2 = beckman,
            .Command3 = sorvall,
            .Command4 = calculate,
            .Command5 = other,
            .Command6 = about,
            .Command7 = website,
            .Command8 = help,
            .Command9 = reset};
}

void Form1::wire(const Buttons& buttons)
{
    connect(buttons.Command4, &QPushButton::clicked, this, [this] { commands_.Command4_Click(); });
    connect(buttons.Command2, &QPushButton::clicked, this, [this] { commands_.Command2_Click(); });
    connect(buttons.Command3, &QPushButton::clicked, this, [this] { commands_.Command3_Click(); });
    connect(buttons.Command5, &QPushButton::clicked, this, [this] { commands_.Command5_Click(); });
    connect(buttons.Command9, &QPushButton::clicked, this, [this] { commands_.Command9_Click(); });
    connect(buttons.Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(buttons.Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(buttons.Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
    connect(buttons.Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Combo1_, &RotorBox::chosen, this, [this] { commands_.Combo1_Click(); });
    connect(Text9_, &InputBox::clicked, this, [this] { commands_.Text9_Click(); });
    connect(Text10_, &InputBox::clicked, this, [this] { commands_.Text10_Click(); });

    // Calculate is the window's default button: Enter in an input box or in the rotor box
    // presses it. Enter on another button presses that button, which handles the key itself.
    for (QLineEdit* box : {static_cast<QLineEdit*>(Text9_), static_cast<QLineEdit*>(Text10_)})
        connect(box, &QLineEdit::returnPressed, buttons.Command4, &QPushButton::click);
    connect(Combo1_, &RotorBox::enterPressed, buttons.Command4, &QPushButton::click);
}

void Form1::Command1_Click() { close(); }

void Form1::Command6_Click() { Form2::Open(); }

void Form1::Command7_Click() { Form5::Open(browser_); }

void Form1::Command8_Click() { Form3::Open(); }

std::string Form1::text(Field field) const
{
    switch (field) {
    case Field::Combo1:
        return Combo1_->currentText().toStdString();
    case Field::Text9:
        return Text9_->text().toStdString();
    case Field::Text10:
        return Text10_->text().toStdString();
    default:
        return labels_[Index(field)]->text().toStdString();
    }
}

void Form1::setText(Field field, std::string_view text)
{
    const QString value = FromUtf8(text);
    switch (field) {
    case Field::Combo1:
        Combo1_->setFieldText(value);
        return;
    case Field::Text9:
        Text9_->setText(value);
        return;
    case Field::Text10:
        Text10_->setText(value);
        return;
    default:
        labels_[Index(field)]->setText(value);
        return;
    }
}

void Form1::clearRotorList() { Combo1_->removeAllEntries(); }

void Form1::appendRotor(std::string_view name) { Combo1_->appendEntry(FromUtf8(name)); }

} // namespace rotaglen
