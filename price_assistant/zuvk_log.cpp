#include "price_assistant/zuvk_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace qv::kalvex {

QString ZuvkLogFolder() {
    QString home = qEnvironmentVariable("QUANTIVA_HOME");
    if (home.isEmpty())
        home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return home.isEmpty() ? QString() : home + QStringLiteral("/临时文件");
}

bool WriteZuvkLog(const QString& AText) {
    const QString folder = ZuvkLogFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    QFile file(folder + u'/' + now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return false;
    const QString line = now.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("  【】") + AText + u'\n';
    return file.write(line.toUtf8()) >= 0;
}

}  // namespace qv::kalvex
