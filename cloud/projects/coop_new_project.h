#pragma once
// A new cloud project made from a local project file in one request that carries the whole
// file ("[newproject1]"), then the server's copy downloaded ("[openproject]") as the new local
// copy, checked by its MD5 and marked as a cloud project. Without a window.

#include <QString>

#include <functional>

namespace qv::cloud {

struct TNewCloudProject {
    QString SourceFile;
    QString Remark;
    QString PlatformId;    // empty when no platform project is related
    QString PlatformName;  // the project's name then
};

// Progress of the file's sending and of the download: bytes done of a total.
using TNewProjectProgress = std::function<void(qint64 ADone, qint64 ATotal)>;

// "<temporary folder>/<name>/<name><suffix>", then "(1)", "(2)" ... while taken; the temporary
// folder itself when the name's folder cannot be made. No extension is added.
QString GetNewCloudFileName(const QString& tempDir, const QString& name, const QString& suffix);

// The checks of the source file; empty when it may become a cloud project, else the warning.
QString NewCloudProjectRefusal(const QString& sourceFile);

// Creates the project and downloads its copy; the local path, or empty after a failure whose
// message was shown. ProjectId receives the server's id once it answered (the server project
// then exists even when the download fails); given a non-empty id, the project is not made
// again and only its copy is downloaded.
QString CreateCloudProject(const TNewCloudProject& project, const TNewProjectProgress& progress = {},
                           QString* projectId = nullptr);

}  // namespace qv::cloud
