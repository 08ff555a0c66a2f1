#include "platform/messages/zuvk_download.h"

#include "platform/text/codepage.h"

#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

namespace qv::messages {

TZuvkDownloadUrls DefaultZuvkDownloadUrls() {
    return {QStringLiteral("http://www.halbrook.cn/zzfw/self_service/show/5867.html"),
            QStringLiteral("http://www.tesmorpelvan.cn/downdetail.php?id=5359")};
}

TZuvkDownloadUrls ReadZuvkDownloadUrls(const QString& ASystemXml) {
    TZuvkDownloadUrls urls = DefaultZuvkDownloadUrls();
    QFile file(ASystemXml);
    if (!file.open(QIODevice::ReadOnly))
        return urls;
    QXmlStreamReader xml(text::decodeXmlBytes(file.readAll()));
    int depth = 0;
    bool inBrevik = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && xml.name() == u"brevik")
                inBrevik = true;
            else if (inBrevik && depth == 3) {
                const auto url = xml.attributes().value(QStringLiteral("url"));
                if (xml.attributes().hasAttribute(QStringLiteral("url"))) {
                    if (xml.name() == u"ZuvkDownLoadUrl")
                        urls.First = url.toString();
                    else if (xml.name() == u"ZuvkDownLoadUrl2")
                        urls.Second = url.toString();
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2)
                inBrevik = false;
            --depth;
        }
    }
    return urls;
}

bool IsWebAddress(const QString& AUrl) {
    const QUrl url(AUrl.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == u"http" || url.scheme() == u"https");
}

}  // namespace qv::messages
