#pragma once
// The cloud web service: form-encoded POST requests for similar priced bills, the price
// limits of bill codes and user feedback, the request token, the host choice and the encoder
// of reserved characters for web addresses.

#include "cloud/coop_share.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace qv::cloud {

// "a=1", "b=2" -> "a=1&b=2&"; one line -> the line trimmed; none -> "".
QString JoinPostFields(const QStringList& lines);
// name "=" the value percent-encoded from its UTF-8 bytes (utf8) or code page 936 bytes, so
// that "&", "=", "+" and "%" in a value stay inside it.
QString FormField(const QString& name, const QString& value, bool utf8 = false);
// POST of the joined fields; true when the transfer completed and a status was read (any
// status, given back in status); the response then replaces response.
bool HttpPostForm(const QString& url, const QStringList& fields, QString& response, int timeoutSeconds,
                  long* status = nullptr);

// A host name or address with an optional port; no scheme, path, user, query or blanks.
bool IsValidWebHost(const QString& host);
// The web host of the settings; for the similar-bill search the first line of
// yunplataddress.txt in the enterprise-quota folder when that file has a line.
QString CloudWebHost();
QString CloudLikeBillHost();
// MD5 of the token word and the day: "yyyy-mm-dd" in lower-case hexadecimal, or (the
// feedback's form) the short date in upper-case hexadecimal.
QString CloudRequestToken(const QDate& day, bool feedbackForm);

// Each of the three requests fails unsent on an invalid host, and counts a status of 400 or
// more as failure.
bool CloudGetLikeBills(const QString& projectId, const QString& billJson, const QString& workGroupId,
                       QString& response, double similarity, int libraryFlag);
// Limits keyed by code followed by unit; false (nothing added) on failure or a malformed reply.
bool CloudGetBillLimits(const QStringList& codes, QHash<QString, TNrvyunBillPriceLimit>& result);
bool CloudPostFeedback(const QString& feedbackJson, QString& response);

QString UrlEncodeReserved(const QString& text);

}  // namespace qv::cloud
