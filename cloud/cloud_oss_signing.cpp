#include "cloud/cloud_oss_signing.h"

#include "cloud/cloud_file_store.h"

#include <QMessageAuthenticationCode>

namespace qv::cloud {

QString OssDateText(const QDateTime& utc) {
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime t = utc.toUTC();
    const QDate d = t.date();
    return QStringLiteral("%1, %2 %3 %4 %5 GMT")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.time().toString(QStringLiteral("HH:mm:ss")));
}

QString OssStringToSign(const QString& verb, const QString& contentMd5, const QString& contentType,
                        const QString& date, const QString& bucket, const QString& key) {
    return QStringList{verb, contentMd5, contentType, date, QLatin1Char('/') + bucket + QLatin1Char('/') + key}
        .join(QLatin1Char('\n'));
}

QString OssSignature(const QString& verb, const QString& contentMd5, const QString& contentType,
                     const QString& date, const QString& bucket, const QString& key, const QString& secret) {
    const QByteArray mac = QMessageAuthenticationCode::hash(
        OssStringToSign(verb, contentMd5, contentType, date, bucket, key).toUtf8(), secret.toUtf8(),
        QCryptographicHash::Sha1);
    return QString::fromLatin1(mac.toBase64());
}

QString BucketOfKind(int kind) {
    switch (kind) {
        case 1: return QStringLiteral("yolv-sharedir");
        case 2: return QStringLiteral("yolv-web");
        case 3: return QStringLiteral("yolv-zj");
        default: return QStringLiteral("yolv");
    }
}

bool IsPlainStoreKey(const QString& key) {
    if (key.isEmpty() || key.size() > 255) return false;
    for (QChar c : key) {
        const ushort u = c.unicode();
        const bool plain = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           u == '-' || u == '_' || u == '.';
        if (!plain) return false;
    }
    return key != QLatin1String(".") && key != QLatin1String("..");
}

}  // namespace qv::cloud
