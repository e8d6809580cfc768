#include "plannerwindow/CaptionFace.h"

#include "windowparts/FontsAndColours.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>

namespace rotaglen::plannerwindow {

void KeepCaptionsInAProportionalFace()
{
    QFont face = QApplication::font();
    // The face the font matches on this machine, not the family it asks for ("Sans Serif").
    if (!QFontInfo(face).fixedPitch())
        return;
    LoadDesignFonts();
    face.setFamilies({QString::fromLatin1(kDesignFamily)});
    face.setStyleHint(QFont::SansSerif);
    QApplication::setFont(face);
}

} // namespace rotaglen::plannerwindow
