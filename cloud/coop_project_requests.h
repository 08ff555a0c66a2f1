#pragma once
// Requests about a cloud project that the cloud dialogs and windows share: its format version
// on the server, its existence, manager, users and rights, its structure version and comments,
// the structure description of a download, and the local tests on a project's cloud state.
// Each request opens its own connection to the session's collaboration endpoint.

#include "cloud/coop_share.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TBasicItem;
}
namespace qv::app {
class TXmlElement;
}

namespace qv::cloud {

// "[getprojectversion]": the format version of the project's version record on the server
// (0 on failure); `number` receives the integer that follows the record.
int CoopGetProjectVersionData(const QString& projectId, int& number);
// "[GetprojectVer]": the number the server keeps for the project; when it is 0 the number is
// taken from the version record and stored on the server.
int CoopGetProjectVer(const QString& projectId);
// "[SetprojectVer]".
bool CoopSetProjectVer(const QString& projectId, int number);
// "[projectexist]": true when the server knows the project.
bool CoopProjectExists(const QString& projectId, int& value, int& structVersion, bool& archived);
// "[getprojectmanager]": whether the login name manages the project ("8" from the server: any).
bool CoopIsProjectManager(const QString& projectId, const QString& loginName);
// "[getbudgetuser]": the project's users into list; false only when no connection was made.
bool CoopGetBudgetUsers(QList<TJointUser>& list, const QString& projectId, const QString& spaceId);
// "[getuserprojectpower]": the power text ("node=power" joined by "@*@"), a failure code
// ("9": the project is gone) or empty.
QString CoopGetUserProjectPower(const QString& projectId, const QString& loginName);
// "[setprojectpower]".
bool CoopSetProjectPower(const QString& projectId, const QString& nodeId, const QString& power);
// "[getprojectdynamicinfo]": the structure version on the server (0 when unknown).
void CoopGetProjectDynamicInfo(const QString& projectId, int& structVersion);
// "[getprojectcomments]": the comment list as XML text; empty when none or on failure.
QString CoopGetProjectComments(const QString& projectId);
// "[submitchangecomment]".
bool CoopSubmitComment(const QString& projectId, const QString& nodeId, const QString& commentId,
                       const QString& comment);
// "[bsc_getlogandjoint]": the editors and viewers of each node into stream; the key of the
// structure file is replaced by the server's when it differs.
bool CoopGetLogAndJoint(const QString& projectId, QString& structKey, QIODevice* stream);

// Builds the whole cloud project at targetPath from the structure file in the file store
// (under structKey) and the log-and-joint document: storages, streams fetched from the store,
// and a collaboration record for each structure node the log names. Built beside the target
// and renamed over it only when complete: a failure leaves no file, and an earlier file at the
// target as it was.
bool CoopDownloadProjectStructure(const QString& targetPath, const QString& structKey, QIODevice* logAndJoint);

// The rows of the comment grid, one per child element of parent, 9 columns each.
QList<QStringList> ProjectCommentRows(const app::TXmlElement& parent);
QString CommentKindText(int kind);
// The key of a resource item that comments on resource rows name.
QString GetBasicItemLocalKey(const model::TBasicItem& item);
// The number of "Item" elements anywhere below the root.
int CountCommentItems(const app::TXmlElement* root);

// Local tests and changes of a project's cloud state.
void ClearCloudProjectFlag(documents::TProjectFile& project);
bool IsCloudProjectChanged(const documents::TProjectFile& project);
bool CanUserEditProject(const QString& loginName, const documents::TProjectFile& project);
bool IsUserEditorOfProject(const QString& loginName, const documents::TProjectFile& project);

inline const QString ProjectCreatorAttachmentName = QStringLiteral("ProjectCreateName");
// Records the signed-in manager as the project's creator (cloud projects only, once).
void AddProjectCreatorAttachment(documents::TProjectFile& project);
int IndexOfProjectCreatorAttachment(const documents::TProjectFile& project);
void RemoveProjectCreatorAttachment(documents::TProjectFile& project);

}  // namespace qv::cloud
