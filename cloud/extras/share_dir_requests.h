#pragma once
// The enterprise shared disk on the collaboration server: its folders, pages of listed files,
// uploads, downloads and deletes, and the folder administration. Each request is one
// connection to the session's collaboration endpoint; the browser and the save dialog share
// these exchanges and only decide what to show.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class QIODevice;

namespace qv::cloud {

// What a browser lists: a cloud project's files, the user's (or work group's) own files, or a
// cloud project's attachments.
enum TShareScope { ssProjectFiles = 0, ssOwnFiles = 1, ssProjectAttach = 2 };

inline constexpr int ShareAllFolderId = -1;     // "全部": no folder filter
inline constexpr int ShareDefaultFolderId = 99; // the save dialog's default folder

struct TShareFolder {
    int Id = 0;
    QString Name;
    QString Description;
};

struct TFileData {
    QString Id;
    QString Name;
    QString UploaderLogin;
    QString Creator;
    QString Date;
    int FolderId = -1;
    qint64 Size = 0;  // kilobytes as listed; bytes for a file just uploaded
    QString Remark;
    QString Further;
};

// Where the requests of one dialog go: scope, project id and the owner line that personal-cloud
// users (user kind 2) send.
struct TShareContext {
    int Scope = ssOwnFiles;
    QString ProjectId;
    QString Owner;
    bool SendOwner = false;
};

// The context of the signed-in user: the owner line is sent for user kind 2.
TShareContext MakeShareContext(int scope, const QString& projectId, const QString& owner);
// The owner that folder requests carry: the current work group, else the login name.
QString ShareFolderOwner();

// "类型=<folder>@*@扩展名=<ext>@*@文件名=<name>".
QString ShareQueryLine(int folderId, const QString& extension, const QString& fileName);

// The listing block of a page: the filer-encoded count and nine texts per file. False on a
// damaged block (files keeps what was whole before it).
bool ParseShareFileListing(const QByteArray& bytes, QList<TFileData>& files);

// The save dialog's preselection among folders in server order: the remembered name when
// one is remembered (-1 when it is not listed), else the last folder with id 99, else the
// first; -1 for no folders.
int PreselectShareFolder(const QList<TShareFolder>& folders, const QString& remembered);

enum class TShareReply { srOk, srTimedOut, srRefused, srBadParams, srNoConnection };

// "[getsysparams]": the folders in server order.
TShareReply CoopGetShareFolders(const TShareContext& ctx, QList<TShareFolder>& folders);
// "[dirfilepagecount]".
TShareReply CoopGetSharePageCount(const TShareContext& ctx, const QString& query, int& pageCount);
// "[dirgetfile]": reply "4" is srBadParams; other refusals and a damaged block srRefused.
TShareReply CoopGetSharePage(const TShareContext& ctx, int page, const QString& query, QList<TFileData>& files);

// "[diruploadfile]": the bytes of stream from its start under fileName in the folder; the
// new file's id on success. progress receives (done, total).
struct TShareUpload {
    QString FileName;
    int FolderId = 0;
    QString Remark;
    QIODevice* Stream = nullptr;
    std::function<void(qint64 done, qint64 total)> Progress;
};
TShareReply CoopUploadShareFile(const TShareContext& ctx, const TShareUpload& upload, QString& newId);

enum class TShareDownload { sdOk, sdNotFound, sdBadMd5, sdWriteFailed, sdNoConnection };
// "[dirdownloadfile]": the file is written beside target and takes its place only when its
// MD5 matches the server's; otherwise it is deleted and an earlier file at target stays.
TShareDownload CoopDownloadShareFile(const QString& fileId, const QString& target,
                                     const std::function<void(qint64 done, qint64 total)>& progress = {});

// "[deletedirsharefile]".
bool CoopDeleteShareFile(const QString& fileId);
// "[addfiledir]": the new folder's id (-1 when the server sent no number).
TShareReply CoopAddShareFolder(const QString& name, int& newId);
// "[deletefiledir]".
TShareReply CoopDeleteShareFolder(int folderId);
// "[Renamefiledir]".
TShareReply CoopRenameShareFolder(int folderId, const QString& name);

}  // namespace qv::cloud
