#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The faces, sizes and colours the windows were drawn with.
namespace rotaglen {

// The windows were drawn for "MS Sans Serif" 8.25 pt, which Linux desktops do not have. Liberation
// Sans has the widths of Arial, which is what that face's outline version follows, so the texts
// take the room they were drawn for. Sizes are in pixels, 8.25 pt at 96 dpi being 11, so text
// scales with the boxes at every desktop scale instead of with a separate font DPI.
inline constexpr auto kDesignFamily = "Liberation Sans";
inline constexpr int kDesignPixelSize = 11; // 8.25 pt
inline constexpr int kTitlePixelSize = 13;  // 9.75 pt, the title bands
inline constexpr auto kExponentFamily = "Liberation Serif";
inline constexpr int kExponentPixelSize = 8; // 6 pt "MS Serif", the raised "2" of the formula

// Makes the faces above available from the program itself, so that the windows look the same
// whether the desktop has them installed, has another version of them or has none. The program's
// own faces are taken over the desktop's. Call once, after the application has been created and
// before the first window; the exponent's face is added by ExponentFont when first asked for.
void LoadDesignFonts();

QFont DesignFont(int pixelSize = kDesignPixelSize);
QFont ExponentFont();

// The label colours of the designs.
inline constexpr QRgb kTitleBand = qRgb(255, 224, 192);
inline constexpr QRgb kRpmCalculatorCaption = qRgb(255, 192, 255);
inline constexpr QRgb kRcfCalculatorCaption = qRgb(192, 192, 255);
inline constexpr QRgb kSpecCaption = qRgb(192, 255, 255);
inline constexpr QRgb kFieldWhite = qRgb(255, 255, 255);
inline constexpr QRgb kEmailBlue = qRgb(0, 0, 255);
inline constexpr QRgb kAddressRed = qRgb(192, 0, 0);
// The separator lines, in the window-text colour the windows were drawn with. Like the
// backgrounds, it does not follow the desktop's theme: the Help window's line stands on white,
// where a dark theme's light text colour would vanish.
inline constexpr QRgb kLineBlack = qRgb(0, 0, 0);

// Paints `widget`'s background in `colour`, with text in the system's button-text colour where
// it can be read on it and in black or white where a dark desktop theme would make it vanish.
void SetColours(QWidget& widget, const QColor& colour);

// Text in a colour of its own on the widget's background.
void SetTextColour(QWidget& widget, QRgb colour);

} // namespace rotaglen
