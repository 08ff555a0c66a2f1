/*
 * Carries out the shared disk's exchanges with the collaboration server, one connection for each
 * request. A request connects and sends its command word through start, then its lines in a fixed
 * order, waits for the reply, and reads a status line before anything else. The owner line depends
 * on the user kind: file requests take that choice from the TShareContext, folder administration
 * asks for it when sending. Failures come back as enum values or false, and reply errors caught as
 * ECoopReplyError count as a refusal, or as not found for a download.
 */
#include "cloud/extras/share_dir_requests.h"

#include "app/system/user_class.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

namespace qv::cloud {

namespace {

// A listing or a file is taken up to these sizes; a larger count is a damaged reply.
constexpr qint64 kMaxListingBytes = qint64(32) << 20;
// Widened to qint64 before the shift, since 2 << 30 is 2147483648 and does not fit a 32-bit int.
constexpr qint64 kMaxDownloadBytes = qint64(2) << 30;
// A listing with a larger count is refused whole before any record is read, while the folder limit
// below only cuts the count down.
constexpr int kMaxListedFiles = 100000;
constexpr int kMaxFolders = 10000;

QString loginName() {
    const app::TUserClass* user = CoopUser();
    return user ? user->JointLoginName : QString();
}

// Gives 0 when there is no user, so no owner line is sent.
int userKind() {
    const app::TUserClass* user = CoopUser();
    return user ? ReadCoopAccount(*user).JointUserKind : 0;
}

// Connects and sends the command word; false when the server cannot be reached.
bool start(TCoopConnection& c, const QString& word) {
    // Only ESocketError from connecting becomes false; the command word is sent once the
    // connection stands.
    try {
        ConnectToJointHost(c);
    } catch (const ESocketError&) {
        return false;
    }
    c.SendCommand(word);
    return true;
}

void sendOwner(TCoopConnection& c, const TShareContext& ctx) {
    if (ctx.SendOwner)
        c.SendLine(ctx.Owner);
}

// Folder requests carry the folder owner for personal-cloud users.
void sendFolderOwner(TCoopConnection& c) {
    // Reads the kind at the time of the request, unlike sendOwner, which follows the flag stored
    // in the context.
    if (userKind() == 2)
        c.SendLine(ShareFolderOwner());
}

// For requests whose reply carries nothing of use after the status. Silence within the timeout is
// told apart from a refusal, and an unreadable reply counts as refused.
TShareReply statusOnly(TCoopConnection& c) {
    if (!c.WaitReply(CoopReplyTimeout))
        return TShareReply::srTimedOut;
    try {
        return CoopStatusOkText(c.ReadWholeLine()) ? TShareReply::srOk : TShareReply::srRefused;
    } catch (const ECoopReplyError&) {
        return TShareReply::srRefused;
    }
}

}  // namespace

TShareContext MakeShareContext(int scope, const QString& projectId, const QString& owner) {
    TShareContext ctx;
    ctx.Scope = scope;
    ctx.ProjectId = projectId;
    ctx.Owner = owner;
    // Fixed here for the life of the context; a context kept across a change of user must be made
    // anew.
    ctx.SendOwner = userKind() == 2;
    return ctx;
}

QString ShareFolderOwner() {
    const app::TUserClass* user = CoopUser();
    if (!user)
        return QString();
    const QString group = ReadCoopAccount(*user).JointWorkGroupId;
    return group.isEmpty() ? user->JointLoginName : group;
}

QString ShareQueryLine(int folderId, const QString& extension, const QString& fileName) {
    // All three labels are sent even when a text is empty, so the number and order of the parts
    // never change.
    return QStringList{QStringLiteral("类型=") + QString::number(folderId), QStringLiteral("扩展名=") + extension,
                       QStringLiteral("文件名=") + fileName}
        .join(CoopFieldSeparator);
}

bool ParseShareFileListing(const QByteArray& bytes, QList<TFileData>& files) {
    // QBuffer needs a non-const array, hence the copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        filer::TReader reader(&buffer);
        const qint32 count = reader.ReadInteger();
        if (count < 0 || count > kMaxListedFiles)
            return false;
        for (qint32 i = 0; i < count; ++i) {
            // The reads must follow the order of the block, which is not the order of the fields
            // in TFileData: folder and size come before the date, the uploader and the creator. A
            // record enters the list only after its ninth text, so a block that breaks off in the
            // third file leaves two.
            TFileData f;
            f.Id = reader.ReadString();
            f.Name = reader.ReadString();
            bool ok = false;
            // A folder or size that is no number does not damage the listing; it becomes -1 or 0
            // and reading goes on.
            f.FolderId = reader.ReadString().trimmed().toInt(&ok);
            if (!ok)
                f.FolderId = -1;
            f.Size = reader.ReadString().trimmed().toLongLong(&ok);
            if (!ok)
                f.Size = 0;
            f.Date = reader.ReadString();
            f.UploaderLogin = reader.ReadString();
            f.Creator = reader.ReadString();
            f.Remark = reader.ReadString();
            f.Further = reader.ReadString();
            files.append(f);
        }
    } catch (const filer::EReadError&) {
        return false;
    }
    return true;
}

int PreselectShareFolder(const QList<TShareFolder>& folders, const QString& remembered) {
    if (!remembered.isEmpty()) {
        for (int i = 0; i < folders.size(); ++i)
            if (folders[i].Name == remembered)
                return i;
        // A remembered name that is gone selects nothing and does not fall back to the default
        // folder.
        return -1;
    }
    // Searched from the end so that the last duplicate wins: ids 99, 5, 99 give index 2, and ids
    // 4, 5 give index 0 through the fallback.
    for (int i = folders.size() - 1; i >= 0; --i)
        if (folders[i].Id == ShareDefaultFolderId)
            return i;
    return folders.isEmpty() ? -1 : 0;
}

TShareReply CoopGetShareFolders(const TShareContext& ctx, QList<TShareFolder>& folders) {
    TCoopConnection c;
    if (!start(c, QStringLiteral("[getsysparams]")))
        return TShareReply::srNoConnection;
    c.SendFieldsLineForm({QStringLiteral("0"), ctx.ProjectId, QString::number(ctx.Scope)});
    sendOwner(c, ctx);
    if (!c.WaitReply(CoopReplyTimeout))
        return TShareReply::srTimedOut;
    try {
        if (!CoopStatusOkText(c.ReadWholeLine()))
            return TShareReply::srRefused;
        // An unreadable or negative count runs the loop zero times and gives an empty list with
        // srOk. A count of 12000 is cut to 10000. Each folder takes three lines: id, name,
        // description.
        const int n = std::min(ReadCoopInt(c.ReadWholeLine(), -1), kMaxFolders);
        QList<TShareFolder> list;
        for (int i = 0; i < n; ++i) {
            TShareFolder f;
            f.Id = ReadCoopInt(c.ReadWholeLine(), 0);
            f.Name = c.ReadWholeLine();
            f.Description = c.ReadWholeLine();
            list.append(f);
        }
        // Handed over only when every line was read, so a failed request leaves the caller's list
        // as it was.
        folders = list;
    } catch (const ECoopReplyError&) {
        return TShareReply::srRefused;
    }
    return TShareReply::srOk;
}

TShareReply CoopGetSharePageCount(const TShareContext& ctx, const QString& query, int& pageCount) {
    TCoopConnection c;
    if (!start(c, QStringLiteral("[dirfilepagecount]")))
        return TShareReply::srNoConnection;
    // The query joins its three parts with the field separator on purpose: one line.
    for (const QString& line : {QString::number(CoopProtocolVersion), query, ctx.ProjectId, QString::number(ctx.Scope)})
        c.SendLine(line);
    sendOwner(c, ctx);
    if (!c.WaitReply(CoopReplyTimeout))
        return TShareReply::srTimedOut;
    try {
        if (!CoopStatusOkText(c.ReadWholeLine()))
            return TShareReply::srRefused;
        const QString line = c.ReadWholeLine();
        // The count line must start with '#': "#12" gives 12 pages, "12" is refused, and a '#'
        // without a number gives 0.
        if (!line.startsWith(QLatin1Char('#')))
            return TShareReply::srRefused;
        pageCount = std::max(0, ReadCoopInt(line.mid(1), 0));
    } catch (const ECoopReplyError&) {
        return TShareReply::srRefused;
    }
    return TShareReply::srOk;
}

TShareReply CoopGetSharePage(const TShareContext& ctx, int page, const QString& query, QList<TFileData>& files) {
    TCoopConnection c;
    if (!start(c, QStringLiteral("[dirgetfile]")))
        return TShareReply::srNoConnection;
    for (const QString& line : {QString::number(CoopProtocolVersion), QString::number(page), query, ctx.ProjectId,
                                QString::number(ctx.Scope)})
        c.SendLine(line);
    sendOwner(c, ctx);
    if (!c.WaitReply(CoopLongReplyTimeout))
        return TShareReply::srTimedOut;
    try {
        const QString status = c.ReadWholeLine();
        // Tested before the general status check, which would otherwise report it as srRefused.
        if (status == QLatin1String("4"))
            return TShareReply::srBadParams;
        if (!CoopStatusOkText(status))
            return TShareReply::srRefused;
        // The size is checked before the block is read, so a damaged count cannot ask for a huge
        // buffer; 0 passes, and the parser then decides on the empty block.
        const qint64 n = ReadCoopInt(c.ReadWholeLine(), -1);
        if (n < 0 || n > kMaxListingBytes)
            return TShareReply::srRefused;
        const QByteArray bytes = c.ReadBlock(n);
        if (bytes.size() != n)
            return TShareReply::srRefused;
        QList<TFileData> list;
        const bool whole = ParseShareFileListing(bytes, list);
        // Assigned even when the block is damaged, so the caller can show the files read before
        // the break; the earlier returns leave files untouched.
        files = list;
        return whole ? TShareReply::srOk : TShareReply::srRefused;
    } catch (const ECoopReplyError&) {
        return TShareReply::srRefused;
    }
}

TShareReply CoopUploadShareFile(const TShareContext& ctx, const TShareUpload& upload, QString& newId) {
    if (!upload.Stream)
        return TShareReply::srRefused;
    // The hash goes after the bytes, so it is computed from the stream first.
    QCryptographicHash md5(QCryptographicHash::Md5);
    upload.Stream->seek(0);
    md5.addData(upload.Stream);
    const QString digest = QString::fromLatin1(md5.result().toHex().toUpper());
    const qint64 size = upload.Stream->size();
    TCoopConnection c;
    if (!start(c, QStringLiteral("[diruploadfile]")))
        return TShareReply::srNoConnection;
    // The order on the wire is fixed: this field line, the owner line if any, the size, exactly
    // that many bytes, then the digest. The server can only find the digest by the size, so
    // nothing may be sent between them.
    c.SendFieldsLineForm({ctx.ProjectId, loginName(), upload.FileName, QString::number(upload.FolderId), upload.Remark});
    sendOwner(c, ctx);
    c.SendLine(QString::number(size));
    if (upload.Progress) {
        const auto progress = upload.Progress;
        c.client()->OnWork = [progress, size](TBudgetBaseSocket*, qint64 done) { progress(done, size); };
    }
    // Hashing has moved the stream to its end; without this the upload would start there.
    upload.Stream->seek(0);
    if (c.client()->SendStream(upload.Stream) != size)
        return TShareReply::srRefused;
    c.SendLine(digest);
    if (!c.WaitReply(CoopLongReplyTimeout))
        return TShareReply::srTimedOut;
    try {
        if (!CoopStatusOkText(c.ReadWholeLine()))
            return TShareReply::srRefused;
        newId = c.ReadLine();
    } catch (const ECoopReplyError&) {
        return TShareReply::srRefused;
    }
    return TShareReply::srOk;
}

TShareDownload CoopDownloadShareFile(const QString& fileId, const QString& target,
                                     const std::function<void(qint64, qint64)>& progress) {
    TCoopConnection c;
    if (!start(c, QStringLiteral("[dirdownloadfile]")))
        return TShareDownload::sdNoConnection;
    c.SendFieldsLineForm({fileId});
    // A timeout and a refusal both end as sdNotFound; only a failed connection has its own value.
    if (!c.WaitReply(30000))
        return TShareDownload::sdNotFound;
    try {
        if (!CoopStatusOkText(c.ReadWholeLine()))
            return TShareDownload::sdNotFound;
        const qint64 n = ReadCoopInt(c.ReadWholeLine(), -1);
        if (n < 0 || n > kMaxDownloadBytes)
            return TShareDownload::sdNotFound;
        // Written beside the target: an earlier file there stays until the bytes are proven.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return TShareDownload::sdWriteFailed;
        QCryptographicHash md5(QCryptographicHash::Md5);
        qint64 got = 0, lastStep = 0;
        char buf[512];
        while (got < n) {
            // Never asks for more than the rest of the file, because the hash line follows on the
            // same connection. For 1300 bytes the requests are at most 512, 512 and 276.
            const int want = int(std::min<qint64>(sizeof buf, n - got));
            const int r = c.client()->ReceiveBuf(buf, want);
            // A connection that ends early leaves the loop with fewer bytes, and the hash
            // comparison below then decides.
            if (r <= 0)
                break;
            md5.addData(QByteArrayView(buf, r));
            if (out.write(buf, r) != r) {
                out.cancelWriting();
                return TShareDownload::sdWriteFailed;
            }
            got += r;
            // Reports after more than 10240 new bytes, not after each chunk. With full chunks the
            // first call comes at 10752, and a file of up to 10240 bytes gets none, so the caller
            // must not wait for a call with got equal to n.
            if (progress && got - lastStep > 10240) {
                lastStep = got;
                progress(got, n);
            }
        }
        const QString expected = c.ReadLine().trimmed();
        // Case is ignored because toHex gives lower-case digits, while the upload in this file
        // sends upper case.
        if (expected.compare(QString::fromLatin1(md5.result().toHex()), Qt::CaseInsensitive) != 0) {
            out.cancelWriting();
            return TShareDownload::sdBadMd5;
        }
        // The target is replaced only here; leaving earlier drops the temporary file with the
        // QSaveFile object.
        return out.commit() ? TShareDownload::sdOk : TShareDownload::sdWriteFailed;
    } catch (const ECoopReplyError&) {
        return TShareDownload::sdNotFound;
    }
}

bool CoopDeleteShareFile(const QString& fileId) {
    TCoopConnection c;
    if (!start(c, QStringLiteral("[deletedirsharefile]")))
        return false;
    c.SendFieldsLineForm({fileId});
    // Timeout, refusal and failure to connect all become false for the caller.
    return statusOnly(c) == TShareReply::srOk;
}

TShareReply CoopAddShareFolder(const QString& name, int& newId) {
    TCoopConnection c;
    if (!start(c, QStringLiteral("[addfiledir]")))
        return TShareReply::srNoConnection;
    c.SendFieldsLineForm({name});
    sendFolderOwner(c);
    if (!c.WaitReply(CoopReplyTimeout))
        return TShareReply::srTimedOut;
    try {
        if (!CoopStatusOkText(c.ReadWholeLine()))
            return TShareReply::srRefused;
        // The reply is srOk even when no number came, so the caller has to test newId for -1 as
        // well.
        newId = ReadCoopInt(c.ReadLine(), -1);
    } catch (const ECoopReplyError&) {
        return TShareReply::srRefused;
    }
    return TShareReply::srOk;
}

TShareReply CoopDeleteShareFolder(int folderId) {
    TCoopConnection c;
    if (!start(c, QStringLiteral("[deletefiledir]")))
        return TShareReply::srNoConnection;
    c.SendFieldsLineForm({QString::number(folderId)});
    sendFolderOwner(c);
    return statusOnly(c);
}

TShareReply CoopRenameShareFolder(int folderId, const QString& name) {
    TCoopConnection c;
    if (!start(c, QStringLiteral("[Renamefiledir]")))
        return TShareReply::srNoConnection;
    // The new name goes before the id.
    c.SendFieldsLineForm({name, QString::number(folderId)});
    sendFolderOwner(c);
    return statusOnly(c);
}

}  // namespace qv::cloud
