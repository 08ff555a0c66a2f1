#include "platform/inet/price_pack_download.h"

#include "platform/inet/http_request.h"
#include "platform/text/codepage.h"

#include <QUrl>
#include <QUuid>

namespace qv::inet {

namespace {

bool mayAsk(const QUrl& AUrl) {
    if (!AUrl.isValid() || AUrl.host().isEmpty())
        return false;
    const QString scheme = AUrl.scheme().toLower();
    if (scheme == u"https")
        return true;
    const QString host = AUrl.host().toLower();
    return scheme == u"http" && (host == u"127.0.0.1" || host == u"localhost" || host == u"::1");
}

}  // namespace

bool IsPackGuid(const QString& AText) {
    const QString t = AText.trimmed();
    return !t.isEmpty() && !QUuid::fromString(t).isNull();
}

int DownloadPricePack(const QString& AUrlTemplate, const QString& AGuid, QString* AXml, const TInet_Proxyinfo* AProxy) {
    if (AXml)
        AXml->clear();
    if (!IsPackGuid(AGuid) || !AUrlTemplate.contains(QStringLiteral("{guid}")))
        return PackRefused;
    QString address = AUrlTemplate;
    address.replace(QStringLiteral("{guid}"), QString::fromLatin1(QUrl::toPercentEncoding(AGuid.trimmed())));
    const QUrl url(address);
    if (!mayAsk(url))
        return PackRefused;
    THttpRequest request;
    request.url = url.toString(QUrl::FullyEncoded);
    request.maxReplyBytes = MaxPricePackBytes;
    request.proxy = AProxy;
    request.timeoutSeconds = 120;
    QByteArray reply;
    const THttpResult r = HttpRequest(request, &reply);
    if (!r.completed)
        return PackTransferError;
    if (r.status != 200)
        return int(r.status);
    if (AXml)
        *AXml = text::decodeXmlBytes(reply);
    return 0;
}

}  // namespace qv::inet
