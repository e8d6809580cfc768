#include "app/FormParts.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "app/Accessibility.h"
#include "app/DesignFrame.h"
#include "app/rotaglen.xpm"

namespace rotaglen {

namespace {

QFont FontOf(const char* family, int pixelSize, QFont::StyleHint hint)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setStyleHint(hint);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    // Glyphs snapped to whole pixels are rendered once each and look crisper at these small sizes.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Text on a fixed background keeps the system's colour unless that would be unreadable there.
QColor ReadableOn(const QColor& background, const QColor& systemText)
{
    constexpr int kMinimumLightnessGap = 96;
    if (std::abs(background.lightness() - systemText.lightness()) >= kMinimumLightnessGap)
        return systemText;
    return background.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

// Labels hold plain text at the top of a box that keeps its size, as AddLabel says.
QLabel* Placed(QLabel* label, const char* name, const QRect& box, const QString& text)
{
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(box);
    label->setBackgroundRole(QPalette::Button);
    label->setForegroundRole(QPalette::ButtonText);
    label->setAutoFillBackground(true);
    label->setText(text);
    return label;
}

} // namespace

QFont DesignFont(int pixelSize) { return FontOf(kDesignFamily, pixelSize, QFont::SansSerif); }

QFont ExponentFont() { return FontOf(kExponentFamily, kExponentPixelSize, QFont::Serif); }

void SetColours(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    const QColor text = ReadableOn(colour, palette.color(QPalette::ButtonText));
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, colour);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QLabel* AddLabel(QWidget& parent, const char* name, const QRect& box, const QString& text)
{
    return Placed(new QLabel(&parent), name, box, text);
}

QLabel* AddLabel(QWidget& parent, const char* name, const QRect& box, const QString& text,
                 const QColor& background)
{
    QLabel* label = AddLabel(parent, name, box, text);
    SetColours(*label, background);
    return label;
}

QLabel* AddFieldLabel(QWidget& parent, const char* name, const QRect& box)
{
    QLabel* label = Placed(new FieldLabel(&parent), name, box, {});
    SetColours(*label, QColor(kFieldWhite));
    return label;
}

QLabel* AddWrappedLabel(QWidget& parent, const char* name, const QRect& box, const QString& text)
{
    QLabel* label = AddLabel(parent, name, box, text);
    label->setWordWrap(true);
    return label;
}

void WidenToText(QLabel& label, int rightEdge)
{
    const int needed = label.fontMetrics().horizontalAdvance(label.text());
    label.resize(std::clamp(needed, label.width(), std::max(label.width(), rightEdge - label.x())),
                 label.height());
}

void SetTextColour(QWidget& widget, QRgb colour)
{
    QPalette palette = widget.palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, QColor(colour));
    widget.setPalette(palette);
}

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QGroupBox* AddFrame(QWidget& parent, const char* name, const QRect& box, const QString& caption)
{
    auto* frame = new DesignFrame(caption, &parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(box);
    frame->setBackgroundRole(QPalette::Button);
    frame->setAutoFillBackground(true);
    frame->setFocusPolicy(Qt::NoFocus);
    return frame;
}

QPushButton* AddButton(QWidget& parent, const char* name, const QRect& box, const QString& caption,
                       const QString& tooltip)
{
    auto* button = new QPushButton(caption, &parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(box);
    button->setAutoDefault(true);
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    return button;
}

void AddLine(QWidget& parent, const char* name, int left, int right, int y)
{
    auto* line = new QFrame(&parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    line->setForegroundRole(QPalette::WindowText);
    line->setGeometry(left, y, right - left, 1);
}

void MakeFixedWindow(QWidget& window, const char* name, const QString& caption, const QSize& clientSize)
{
    window.setObjectName(QString::fromLatin1(name));
    window.setWindowTitle(caption);
    window.setWindowIcon(ProgramIcon());
    window.setFont(DesignFont());
    window.setFixedSize(clientSize);
}

void CentreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void BringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

void ShowFocusedButtonAsDefault(QWidget& window, QPushButton* windowDefault)
{
    const auto update = [&window, windowDefault](QWidget*, QWidget* now) {
        if (!now || now->window() != &window)
            return; // the focus left for another window: this one keeps its look
        auto* focused = qobject_cast<QPushButton*>(now);
        for (QPushButton* button : window.findChildren<QPushButton*>())
            button->setDefault(focused ? button == focused : button == windowDefault);
    };
    QObject::connect(qApp, &QApplication::focusChanged, &window, update);
    if (windowDefault)
        windowDefault->setDefault(true);
}

QIcon ProgramIcon() { return QIcon(QPixmap(rotaglen_xpm)); }

} // namespace rotaglen
