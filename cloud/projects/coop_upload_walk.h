#pragma once
// The upload of a project file to the collaboration server ("[SaveProjectFileToSvr]"): every
// element of the compound file announced once, in the file's own order, each stream's
// content placed in the user's file store under a new key; then the local file stamped as
// a cloud project, each structure node taking the element id of its own storage.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TStructNode;
}

namespace qv::cloud {

// The gauge of the upload dialog; either part may be empty.
struct TUploadProgress {
    std::function<void(int maximum)> SetMaximum;
    std::function<void()> Step;
};

// 22 + 6 per unit + 7 per child of a unit.
int EstimateUploadSteps(int units, int unitChildren);
int EstimateUploadSteps(const documents::TProjectFile& project);

// What the server keeps of an upload: the project id and the element ids of the storages
// that hold structure nodes, by storage path ("root", "root/u2", "root/u2/u1").
struct TUploadedProject {
    QString ProjectId;
    QHash<QString, QString> IdsByPath;
    QStringList IdList;  // the same ids in the order they were sent
};

// The exchange. False after a refusal or failure (its warning shown, the connection closed
// before the final "0"); true when the server took the project.
bool UploadProjectFile(const documents::TProjectFile* project, const QString& path, qint64 fileSize,
                       const QString& attributes, const QString& remark, const QString& projectName,
                       TUploadedProject& uploaded, const TUploadProgress& progress = {});

// The storage path of a structure node in the file: "root", then "u<position>" per level.
QString StructNodeStoragePath(const model::TStructNode* node);

// Gives the root, its units and their children the records of an upload. False (and the
// project's records left as they were) when a node has no id of its own storage.
bool StampUploadedProject(documents::TProjectFile& project, const TUploadedProject& uploaded,
                          const QString& loginName, const QString& spaceId,
                          const TUploadProgress& progress = {});

}  // namespace qv::cloud

namespace qv::cloud {

// The whole upload of a saved project file: the checks of its version record, the exchange,
// then the stamping of the file. False when nothing reached the server (a refusal or a
// failed exchange, each told). True when the server took the project; stampedPath is then
// the stamped file, or empty when the stamping failed (told as well).
bool RunCoopUpload(const documents::TProjectFile* project, const QString& path, const QString& projectName,
                   const QString& remark, const QString& attributes, QString& stampedPath,
                   const TUploadProgress& upload = {}, const TUploadProgress& stamping = {},
                   const std::function<void()>& stampingStarts = {});

}  // namespace qv::cloud
