#pragma once
// The start page's one way of asking the service: a POST whose body is built from field
// lines, the reply collected as text. A reply with an HTTP error status counts as no reply, so
// an error page never fills an area of the page.

#include <QString>
#include <QStringList>

namespace qv::app {

// The body of a request: with two or more lines every line followed by "&", one line as it
// is, none empty; surrounding blanks trimmed.
QByteArray HttpPostBody(const QStringList* fields);

// POST with HTTP/1.1 to url; true when the transfer completed with a status below 400, the
// reply body (UTF-8) in reply. The timeout covers the whole transfer.
bool HttpPostText(const QString& url, const QStringList* fields, QString& reply, int timeoutSeconds);
// The same with the reply's bytes, for callers that decode by the reply's own declaration.
bool HttpPostBytes(const QString& url, const QStringList* fields, QByteArray& reply, int timeoutSeconds);

}  // namespace qv::app
