#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "infowindows/WebsiteOpener.h"

namespace rotaglen {

void DesktopBrowser::open(std::string_view address)
{
    const QUrl url(QString::fromUtf8(address.data(), qsizetype(address.size())), QUrl::StrictMode);
    // Only a well-formed web address is passed on: anything else could make the desktop open a
    // file or start a program of its choosing.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return;
    QDesktopServices::openUrl(url);
}

} // namespace rotaglen
