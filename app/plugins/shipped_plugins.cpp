#include "app/plugins/shipped_plugins.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::app {

namespace {

QByteArray digestOf(const QString& APath) {
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

bool copyOver(const QString& ASource, const QString& ATarget) {
    QFile in(ASource);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Written beside the target and renamed over it: a library the program has loaded keeps
    // its old file, and a cut copy never stands in its place.
    QSaveFile out(ATarget);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd())
        if (out.write(in.read(1 << 16)) < 0)
            return false;
    if (!out.commit())
        return false;
    QFile::setPermissions(ATarget, in.permissions());
    return true;
}

}  // namespace

int InstallShippedPlugins(const QString& AShippedDir, const QString& AToolDir) {
    const QFileInfo shipped(AShippedDir);
    if (AShippedDir.isEmpty() || AToolDir.isEmpty() || !shipped.isDir())
        return 0;
    if (!QDir().mkpath(AToolDir))
        return 0;
    if (shipped.canonicalFilePath() == QFileInfo(AToolDir).canonicalFilePath())
        return 0;
    int copied = 0;
    const QDir from(AShippedDir);
    for (const QFileInfo& f : from.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = QDir(AToolDir).filePath(f.fileName());
        const QFileInfo existing(target);
        if (existing.exists() && existing.size() == f.size() && digestOf(target) == digestOf(f.filePath()))
            continue;
        if (copyOver(f.filePath(), target))
            ++copied;
    }
    return copied;
}

}  // namespace qv::app
