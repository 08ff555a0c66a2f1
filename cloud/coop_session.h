#pragma once
// The cloud session: the automatic sign-in at start-up, the cache of the user's work groups
// with the current choice, and the small requests of the main window (platform address,
// feedback address, count of feedback replies). Every request opens its own connection to
// the collaboration endpoint that the last sign-in copied into the system object.

#include "cloud/coop_share.h"

#include <QList>
#include <QString>
#include <stdexcept>

namespace qv::cloud {

class TCoopConnection;
struct TCoopLoginOptions;

// A sign-in that cannot go on for a reason the user must be told (the main window shows it).
class ECoopError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromStdString(what()); }
};

// The message of a sign-in whose server asks for the core library quantivacore.dll when the
// file that stands for it cannot be read: the sign-in ends unfinished.
QString CoopCoreLibraryMessage();

// The wait window "上传quantivacore.dll文件中..." around the upload of the core file.
void ShowCoreUploadWait(TCoopLoginOptions& options);

// Connects to the collaboration endpoint of the session (raises the socket error).
void ConnectToJointHost(TCoopConnection& connection);

// Signs in with the remembered login when the profile asks for it and nobody is signed in;
// true when signed in. Silent on a time-out, a refusal or a cut reply; a connect failure
// raises ESocketError, a request for the core library ECoopError. The profile and the
// endpoint change only when the whole exchange succeeded.
bool CoopAutoLogin();

// The user's work groups of the run, replaced as a whole by every successful request.
QList<TWorkGroupInfo>& CoopWorkGroups();
// Fetches the work groups of the given login name into list (cleared first) and the cache.
// A failed or cut reply changes neither; a time-out warns "连接超时!".
void CoopGetWorkGroupInfo(const QString& loginName, QList<TWorkGroupInfo>& list);

// One entry of the work-group choice: the text shown and the group behind it.
struct TWorkGroupItem {
    QString Text;
    TWorkGroupInfo Info;
};
// "个人云" first (when the personal cloud is on), then the cached groups.
QList<TWorkGroupItem> FillWorkGroupList();
// Makes the group the current one of the profile (id, name, and its kind as the level);
// nothing for null.
void SelectWorkGroup(const TWorkGroupInfo* group);
// 0 for an id that is not 36 characters long; the cached group's kind; 1 when not cached.
int GetWorkGroupKind(const QString& id);

// The address of the cloud web platform; empty on failure ("连接超时" on a time-out).
QString CoopGetPlatformAddress();
// The feedback address into address; false (address unchanged) on failure. Signed in only.
bool CoopGetFeedbackAddress(QString& address);
// The count of unread feedback replies; 0 on failure or when nobody is signed in.
int CoopGetFeedbackMessageCount();

// "1023 B", "1.0 KB", "1.5 MB" ... "big".
QString FormatFileSize(qint64 bytes);

}  // namespace qv::cloud
