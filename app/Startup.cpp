#include "app/Startup.h"

#include "app/Form1.h"
#include "infowindows/Form2.h"
#include "infowindows/Form3.h"
#include "infowindows/Form5.h"
#include "windowparts/Accessibility.h"
#include "windowparts/FontsAndColours.h"

namespace rotaglen {

void SetUpApplication()
{
    LoadDesignFonts();
    QApplication::setFont(DesignFont());
    InstallAccessibility({
        {Form1::staticMetaObject, QAccessible::Window},
        {Form2::staticMetaObject, QAccessible::Dialog},
        {Form3::staticMetaObject, QAccessible::Dialog},
        {Form5::staticMetaObject, QAccessible::Dialog},
    });
}

} // namespace rotaglen
