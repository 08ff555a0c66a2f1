#include "cloud/coop_file_build.h"

#include "platform/storage/compound_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#include <memory>

namespace qv::cloud {

QString TemporaryNameBeside(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
}

bool BuildCompoundFileBeside(const QString& target, const std::function<bool(cfb::Storage* root)>& fill,
                             bool* created) {
    const QString temp = TemporaryNameBeside(target);
    std::unique_ptr<cfb::CompoundFile> file;
    try {
        file = cfb::CompoundFile::create(temp);
    } catch (...) {
    }
    if (created)
        *created = file != nullptr;
    if (!file)
        return false;
    bool ok = false;
    try {
        ok = fill(file->root()) && file->commit();
    } catch (...) {
        file->discard();
        file.reset();
        QFile::remove(temp);
        throw;
    }
    if (!ok) {
        file->discard();
        file.reset();
        QFile::remove(temp);
        return false;
    }
    file.reset();
    if (::rename(QFile::encodeName(temp).constData(),
                 QFile::encodeName(QFileInfo(target).absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

}  // namespace qv::cloud
