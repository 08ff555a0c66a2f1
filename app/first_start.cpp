/*
 * Puts the sample libraries and project into the user's folders and picks the document to open at
 * startup. InstallSamples does the writing, while the other functions only look at the disk and
 * the settings. IsFirstStart goes by the settings file alone, so ask it before anything saves that
 * file.
 */
#include "app/first_start.h"

#include "app/client_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::app {

namespace {

const char* const SampleLibraries[] = {"示例清单库.qds", "示例定额库.deks", "示例工料机库.cls"};
const char* const SampleProject = "示例工程.yss";

// Copies through a temporary file beside the target, renamed over nothing: an existing file
// is never replaced.
bool copyNew(const QString& from, const QString& to) {
    if (QFileInfo::exists(to) || !QFileInfo(from).isFile())
        return false;
    const QString part = to + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part left by an interrupted copy would block this one.
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    // QFile::rename does not overwrite either: a target that appeared meanwhile stays, and the
    // part is removed.
    if (!QFile::rename(part, to)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

}  // namespace

bool IsFirstStart(const TClientSystem& ASystem) { return !QFileInfo::exists(ASystem.SettingFileName()); }

QString InstallSamples(TClientSystem& ASystem, const QString& ASamplesDir) {
    const QDir samples(ASamplesDir);
    if (!samples.exists())
        return {};
    // The folders as a first settings file names them.
    if (ASystem.FDataBaseSetting.isEmpty())
        ASystem.FDataBaseSetting = QStringLiteral("数据库");
    if (ASystem.FProjectSetting.isEmpty())
        ASystem.FProjectSetting = QStringLiteral("工程文件");
    ASystem.CreateFolders();

    const QDir database(ASystem.GetDataBaseDir());
    // An existing "dbi" means the database is already set up. It is copied last, so a run
    // interrupted before it is taken up again by the next call.
    if (database.exists() && !QFileInfo::exists(database.filePath(QStringLiteral("dbi")))) {
        for (const char* name : SampleLibraries)
            copyNew(samples.filePath(QString::fromUtf8(name)), database.filePath(QString::fromUtf8(name)));
        copyNew(samples.filePath(QStringLiteral("dbi")), database.filePath(QStringLiteral("dbi")));
    }

    const QDir projects(ASystem.GetProjectDir());
    const QString project = projects.filePath(QString::fromUtf8(SampleProject));
    if (projects.exists())
        copyNew(samples.filePath(QString::fromUtf8(SampleProject)), project);
    // Checks the file, not the result of copyNew, which is also false when the project was already
    // there.
    if (!QFileInfo(project).isFile())
        return {};
    if (ASystem.FRecentFiles.isEmpty())
        ASystem.AddRecentFile(project);
    return project;
}

QString SampleProjectPath(const TClientSystem& ASystem) {
    const QString project = QDir(ASystem.GetProjectDir()).filePath(QString::fromUtf8(SampleProject));
    return QFileInfo(project).isFile() ? project : QString();
}

QString StartupDocument(const TClientSystem& ASystem, const QString& ACommandLineDocument) {
    // A document named on the command line decides alone: if it is missing, the sample is not
    // opened instead.
    if (!ACommandLineDocument.isEmpty())
        return QFileInfo(ACommandLineDocument).isFile() ? ACommandLineDocument : QString();
    const QString sample = SampleProjectPath(ASystem);
    if (sample.isEmpty())
        return {};
    // The sample opens only if the recent list is empty or names nothing else. A recent file that
    // no longer exists has an empty canonical path and so counts as another document.
    for (const QString& f : ASystem.FRecentFiles)
        if (QFileInfo(f).canonicalFilePath() != QFileInfo(sample).canonicalFilePath())
            return {};
    return sample;
}

}  // namespace qv::app
