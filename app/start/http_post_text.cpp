#include "app/start/http_post_text.h"

#include "platform/inet/http_request.h"

namespace qv::app {

QByteArray HttpPostBody(const QStringList* fields) {
    if (!fields || fields->isEmpty())
        return {};
    QString body;
    if (fields->size() == 1) {
        body = fields->first();
    } else {
        for (const QString& line : *fields)
            body += line + QLatin1Char('&');
    }
    return body.trimmed().toUtf8();
}

bool HttpPostBytes(const QString& url, const QStringList* fields, QByteArray& reply, int timeoutSeconds) {
    inet::THttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers << QByteArrayLiteral("Content-Type: application/x-www-form-urlencoded");
    request.body = HttpPostBody(fields);
    request.timeoutSeconds = timeoutSeconds;
    request.connectTimeoutSeconds = timeoutSeconds;
    QByteArray body;
    const inet::THttpResult result = inet::HttpRequest(request, &body);
    if (!result.completed || result.status >= 400)
        return false;
    reply = body;
    return true;
}

bool HttpPostText(const QString& url, const QStringList* fields, QString& reply, int timeoutSeconds) {
    QByteArray bytes;
    if (!HttpPostBytes(url, fields, bytes, timeoutSeconds))
        return false;
    reply = QString::fromUtf8(bytes);
    return true;
}

}  // namespace qv::app
