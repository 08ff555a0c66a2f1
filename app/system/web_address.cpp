#include "app/system/web_address.h"

#include <QDesktopServices>

namespace qv::app {

QUrl WebPageUrl(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url = QUrl::fromUserInput(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    return url;
}

bool OpenWebAddress(const QString& address) {
    const QUrl url = WebPageUrl(address);
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}

}  // namespace qv::app
