/*
 * Builds the local folders and file names for cloud projects, and keeps a text list of paths for
 * each login. Folders nest as temp, login, project, with each name cleaned by CoopPathComponent
 * first; the list file lies in the login folder.
 */
#include "cloud/projects/coop_local_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>

namespace qv::cloud {

QString CoopPathComponent(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7F)
            out += QLatin1Char('_');
        else
            out += c;
    }
    // These names would mean the folder itself or its parent, so a path built from them would
    // leave its level.
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QStringLiteral("_");
    return out;
}

QString CoopLoginFolder(const QString& tempDir, const QString& loginName) {
    const QString folder = QDir(tempDir).filePath(CoopPathComponent(loginName));
    return QDir().mkpath(folder) ? folder : tempDir;
}

QString CoopProjectFolder(const QString& tempDir, const QString& loginName, const QString& projectId) {
    const QString folder = QDir(CoopLoginFolder(tempDir, loginName)).filePath(CoopPathComponent(projectId));
    // mkpath also succeeds for an existing folder; on failure the file lands directly in tempDir.
    return QDir().mkpath(folder) ? folder : tempDir;
}

QString CoopFreeName(const QString& folder, const QString& name) {
    QString candidate = name;
    // The number is put after the plain name each time, giving "x(1)", then "x(2)". The name is
    // only tested, not reserved.
    for (int k = 1; QFileInfo::exists(QDir(folder).filePath(candidate)); ++k)
        candidate = name + QStringLiteral("(%1)").arg(k);
    return QDir(folder).filePath(candidate);
}

TUploadDeclinedList::TUploadDeclinedList(const QString& tempDir, const QString& loginName) {
    fFileName = QDir(CoopLoginFolder(tempDir, loginName)).filePath(CoopPathComponent(loginName) + QStringLiteral(".txt"));
    // Opening for writing empties a file, so an existing list must not be opened here.
    if (!QFile::exists(fFileName)) {
        QFile f(fFileName);
        (void)f.open(QIODevice::WriteOnly);
    }
}

QStringList TUploadDeclinedList::read() const {
    QFile f(fFileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty())
            lines << text;
    }
    return lines;
}

bool TUploadDeclinedList::Contains(const QString& path) const {
    return read().contains(path, Qt::CaseInsensitive);
}

// Rewrites the whole list through QSaveFile, which replaces the old file only on commit, so a
// failed write keeps the earlier entries.
void TUploadDeclinedList::Add(const QString& path) {
    QStringList lines = read();
    lines << path;
    QSaveFile f(fFileName);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    f.commit();
}

}  // namespace qv::cloud
