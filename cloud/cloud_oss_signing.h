#pragma once
// The signature of object-storage requests: the date form and the signed string.

#include <QDateTime>
#include <QString>

namespace qv::cloud {

// "Tue, 05 Mar 2024 08:09:10 GMT": English day and month abbreviations, UTC.
QString OssDateText(const QDateTime& utc);
// The lines verb, Content-MD5, content type, date and "/" bucket "/" key joined by LF.
QString OssStringToSign(const QString& verb, const QString& contentMd5, const QString& contentType,
                        const QString& date, const QString& bucket, const QString& key);
// Base64 of the HMAC-SHA1 of the string to sign keyed with the secret.
QString OssSignature(const QString& verb, const QString& contentMd5, const QString& contentType,
                     const QString& date, const QString& bucket, const QString& key, const QString& secret);

}  // namespace qv::cloud
