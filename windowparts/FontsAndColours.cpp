#include "windowparts/FontsAndColours.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QPalette>
#include <QResource>
#include <QWidget>

#include <cstdlib>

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

// The faces are built into the program uncompressed, so the font database reads them where they
// lie rather than from a copy.
void AddFace(const char* face)
{
    const QResource resource(QString::fromLatin1(face));
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())));
    else
        QFontDatabase::addApplicationFont(QString::fromLatin1(face));
}

} // namespace

void LoadDesignFonts() { AddFace(":/rotaglen/fonts/LiberationSans-Regular.ttf"); }

QFont DesignFont(int pixelSize) { return FontOf(kDesignFamily, pixelSize, QFont::SansSerif); }

// Only the Help window's exponent is in the serif face: it is added when a Help window is first
// made, which spares start-up reading it.
QFont ExponentFont()
{
    static const bool added = [] {
        AddFace(":/rotaglen/fonts/LiberationSerif-Regular.ttf");
        return true;
    }();
    (void)added;
    return FontOf(kExponentFamily, kExponentPixelSize, QFont::Serif);
}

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

void SetTextColour(QWidget& widget, QRgb colour)
{
    QPalette palette = widget.palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, QColor(colour));
    widget.setPalette(palette);
}

} // namespace rotaglen
