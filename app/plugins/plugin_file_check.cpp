/*
 * Turns a plug-in file name from a descriptor into a resolved path, or refuses it with a reason.
 * Tests on the text come first, then both folder and file are resolved through links and compared,
 * and last come file type, owner and mode.
 */
#include "app/plugins/plugin_file_check.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace qv::app {

namespace {

// Owned by the user or root and writable by nobody else.
bool trusted(const QString& path, const char* what, QString* reason) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *reason = QStringLiteral("%1无法读取属性").arg(QLatin1String(what));
        return false;
    }
    if (st.st_uid != ::getuid() && st.st_uid != 0) {
        *reason = QStringLiteral("%1不属于当前用户").arg(QLatin1String(what));
        return false;
    }
    // Either write bit is enough to refuse: mode 0775 fails, 0755 passes.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        *reason = QStringLiteral("%1可被其他用户写入").arg(QLatin1String(what));
        return false;
    }
    return true;
}

}  // namespace

QString CheckPluginFile(const QString& AToolDir, const QString& ADll, QString* AReason) {
    QString dummy;
    // Gives the code below a target to write to even when the caller passes no AReason.
    QString* reason = AReason ? AReason : &dummy;
    if (ADll.isEmpty()) {
        *reason = QStringLiteral("没有文件名");
        return {};
    }
    // A leading backslash is tested separately because Qt doesn't count it as absolute on Unix.
    if (QDir::isAbsolutePath(ADll) || ADll.startsWith(QLatin1Char('\\'))) {
        *reason = QStringLiteral("文件名不是相对路径");
        return {};
    }
    // Whole parts are compared, so "a\..\b.so" is refused while "a..b.so" passes.
    const QStringList parts = ADll.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (parts.contains(QStringLiteral(".."))) {
        *reason = QStringLiteral("文件名含有\"..\"");
        return {};
    }
    const QString folder = QFileInfo(AToolDir).canonicalFilePath();
    if (folder.isEmpty()) {
        *reason = QStringLiteral("工具文件夹不存在");
        return {};
    }
    const QString file = QFileInfo(AToolDir + QLatin1Char('/') + ADll).canonicalFilePath();
    if (file.isEmpty()) {
        *reason = QStringLiteral("文件不存在");
        return {};
    }
    // The added slash keeps a sibling out: "/x/tools2/a.so" doesn't match the folder "/x/tools".
    if (!file.startsWith(folder + QLatin1Char('/'))) {
        *reason = QStringLiteral("文件不在工具文件夹内");
        return {};
    }
    if (!QFileInfo(file).isFile()) {
        *reason = QStringLiteral("不是普通文件");
        return {};
    }
    if (!trusted(folder, "工具文件夹", reason) || !trusted(file, "文件", reason))
        return {};
    return file;
}

}  // namespace qv::app
