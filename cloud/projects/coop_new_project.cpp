/*
 * Checks a local project file, sends it to the server as a new cloud project and fetches the
 * server's copy back into the temporary folder. CreateCloudProject runs these steps in order, with
 * a separate connection for the upload and for the download. The server's id links the two halves:
 * without one the upload runs, with one it goes straight to the download. The downloaded file is
 * compared by MD5 before it is marked as a cloud project, and NewCloudProjectRefusal later turns
 * away files with that mark.
 */
#include "cloud/projects/coop_new_project.h"

#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "cloud/projects/coop_local_paths.h"
#include "documents/files/version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::cloud {

namespace {

// The lowest file version accepted: 105 passes, 104 is refused.
constexpr int OldestCloudVersion = 105;
constexpr qint64 ProgressStep = 10241;
constexpr qint64 ReadPiece = 64 * 1024;
constexpr int NewProjectReplyTimeout = 10 * 60 * 1000;

// Upper-case hex, or empty when the file cannot be opened. It reads through a handle of its own,
// so a QFile the caller has open on the same path keeps its position.
QString fileMD5(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Md5);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex().toUpper());
}

}  // namespace

// With the suffix "1", the name "Bridge" gives "Bridge/Bridge1", then "Bridge/Bridge1(1)". The
// name is cleaned once and used for both folder and file, so "A/B" gives "A_B/A_B1" and no extra
// folder level.
QString GetNewCloudFileName(const QString& tempDir, const QString& name, const QString& suffix) {
    const QString component = CoopPathComponent(name);
    const QString folder = QDir(tempDir).filePath(component);
    const QString in = QDir().mkpath(folder) ? folder : tempDir;
    return CoopFreeName(in, component + suffix);
}

// The order matters: the version and the cloud mark are known only after the header was read, and
// that needs an existing file.
QString NewCloudProjectRefusal(const QString& sourceFile) {
    if (!QFileInfo(sourceFile).isFile())
        return QStringLiteral("选择系统项目文件不存在！");
    documents::TVersion version;
    if (!version.LoadfromStroageFile(sourceFile))
        return QStringLiteral("文件格式错误");
    if (version.readfilever < OldestCloudVersion)
        return QStringLiteral("你的工程文件版本太低，不能创建Tesmor云工程文件，请升级你的软件。\r\n"
                              "注意：软件升级后先打开并保存工程文件再创建Tesmor云工程。");
    if (version.IsCloudProject)
        return QStringLiteral("工程文件已是Tesmor云工程了，不能再次创建。");
    return {};
}

QString CreateCloudProject(const TNewCloudProject& project, const TNewProjectProgress& progress, QString* projectId) {
    const QString refusal = NewCloudProjectRefusal(project.SourceFile);
    if (!refusal.isEmpty()) {
        app::ShowWarning(refusal);
        return {};
    }
    app::TUserClass* user = CoopUser();
    const app::TClientSystem* system = app::ClientSystem();
    if (!user || !system)
        return {};
    const TCoopAccount account = ReadCoopAccount(*user);
    documents::TVersion version;
    // NewCloudProjectRefusal keeps what it read to itself, so the header is read again for the
    // version number sent below.
    version.LoadfromStroageFile(project.SourceFile);
    QFile source(project.SourceFile);
    if (!source.open(QIODevice::ReadOnly)) {
        app::ShowWarning(QStringLiteral("选择系统项目文件不存在！"));
        return {};
    }
    const QString md5 = fileMD5(project.SourceFile);
    // Without a platform project the server's name ends at the first dot: "a.b.yss" is sent as
    // "a". The local copy further down uses completeBaseName and is named after "a.b".
    const QString name = project.PlatformId.isEmpty() ? QFileInfo(project.SourceFile).fileName().section(QLatin1Char('.'), 0, 0)
                                                      : project.PlatformName;
    // A project the server made on an earlier try is only downloaded again.
    QString id = projectId ? *projectId : QString();
    if (id.isEmpty()) {
        TCoopConnection c;
        try {
            ConnectToJointHost(c);
        } catch (const ESocketError&) {
            app::ShowWarning(QStringLiteral("无法连接服务器！请确认服务已经启动！"));
            return {};
        }
        try {
            // The lines carry no labels, so their order and number give them their meaning. The
            // size goes out just before the raw bytes, and the remaining fields follow the bytes.
            c.SendCommand(QStringLiteral("[newproject1]"));
            c.SendLine(QString::number(CoopProtocolVersion));
            c.SendLine(user->JointLoginName);
            c.SendLine(system->GetAppTitle());
            c.SendLine(name);
            c.SendLine(QString::number(version.readfilever));
            c.SendLine(QString::number(source.size()));
            TBudgetTcpClient* client = c.client();
            if (progress) {
                // These callbacks refer to local variables and are taken off right after the
                // stream, so the lines sent later do not count as file progress.
                client->OnWorkBegin = [&](TBudgetBaseSocket*, qint64 count) { progress(0, count); };
                client->OnWork = [&](TBudgetBaseSocket*, qint64 count) { progress(count, source.size()); };
            }
            const qint64 sent = client->SendStream(&source);
            client->OnWorkBegin = nullptr;
            client->OnWork = nullptr;
            // After a short send the remaining fields are not sent, as the announced size no
            // longer matches the bytes.
            if (sent != source.size()) {
                app::ShowError(QStringLiteral("新建Tesmor云工程失败！"));
                return {};
            }
            // A remark is one line of the protocol.
            QString remark = project.Remark;
            // "a\r\nb" becomes "a b"; a line break left in would shift the lines that follow.
            remark.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            c.SendLine(account.JointOrgId);
            c.SendLine(project.PlatformId);
            c.SendLine(md5);
            c.SendLine(remark);
            // Only kind 2 sends this extra line: the work group, or the login name when there is
            // no group.
            if (account.JointUserKind == 2)
                c.SendLine(account.JointWorkGroupId.isEmpty() ? user->JointLoginName : account.JointWorkGroupId);
            // The server stores the whole file before it answers; the wait is long but bounded,
            // so a server that never answers does not hold the program.
            if (!c.WaitReply(NewProjectReplyTimeout)) {
                app::ShowWarning(QStringLiteral("连接超时"));
                return {};
            }
            // Any first line other than 0 is a refusal; the id follows only after 0.
            if (ReadCoopInt(c.ReadWholeLine(), -1) != 0) {
                app::ShowError(account.JointUserKind == 1 ? QStringLiteral("关联平台工程失败！")
                                                          : QStringLiteral("新建Tesmor云工程失败！"));
                return {};
            }
            id = c.ReadWholeLine();
        } catch (const ECoopReplyError&) {
        } catch (const ECoopFieldError&) {
        } catch (const ESocketError&) {
        }
    }
    // An exception during the upload leaves id empty and ends here, so the download never starts
    // without an id.
    if (id.isEmpty())
        return {};
    // Stored before the download, so that each failure below still leaves the id with the caller.
    if (projectId)
        *projectId = id;

    const QString base = project.PlatformId.isEmpty() ? QFileInfo(project.SourceFile).completeBaseName() : project.PlatformName;
    const QString local = GetNewCloudFileName(system->GetTempDir(), base, QStringLiteral("1"));
    TCoopConnection c;
    try {
        ConnectToJointHost(c);
    } catch (const ESocketError&) {
        app::ShowWarning(QStringLiteral("无法连接服务器！请确认服务已经启动！"));
        return {};
    }
    try {
        c.SendCommand(QStringLiteral("[openproject]"));
        c.SendLine(QString::number(CoopProtocolVersion));
        c.SendJoinedLine({id, user->JointLoginName});
        c.SendLine(QStringLiteral("-1"));
        if (!c.WaitReply(CoopLongReplyTimeout)) {
            app::ShowWarning(QStringLiteral("连接超时, 打开Tesmor云文件失败。"));
            return {};
        }
        if (c.ReadWholeLine() != QLatin1String("0"))
            return {};
        // A negative size or one that is not a number counts as 0, and the loop below then reads
        // nothing.
        const qint64 n = qMax<qint64>(0, c.ReadWholeLine().toLongLong());
        // The copy is written beside its name and takes it only once it is whole and checked.
        QSaveFile out(local);
        if (!out.open(QIODevice::WriteOnly)) {
            app::ShowError(QStringLiteral("文件保存失败：") + local);
            return {};
        }
        qint64 done = 0, told = 0;
        if (progress)
            progress(0, n);
        while (done < n) {
            // Never asks for more than the rest of the file, because the MD5 line follows directly
            // on the same connection. 150000 bytes are asked for as 65536, 65536 and 18928 when
            // each block arrives whole.
            const QByteArray piece = c.ReadBlock(qMin(ReadPiece, n - done));
            // done grows only after a piece was fully written, so a break for a lost connection or
            // a full disk shows up as done != n.
            if (piece.isEmpty() || out.write(piece) != piece.size())
                break;
            done += piece.size();
            // Reports after at least 10241 new bytes. A small last piece is not reported, so the
            // final call may stay a little below n.
            if (progress && done - told >= ProgressStep) {
                told = done;
                progress(done, n);
            }
        }
        const QString announced = c.ReadWholeLine();
        if (done != n) {
            out.cancelWriting();
            app::ShowWarning(QStringLiteral("数据MD5校验出错"));
            return {};
        }
        // Returning before this point leaves no file under the final name, as QSaveFile discards
        // what was not committed.
        if (!out.commit()) {
            app::ShowError(QStringLiteral("文件保存失败：") + local);
            return {};
        }
        // The MD5 is taken from the file on disk, so it covers the writing as well as the
        // transfer; a file that differs is removed. Case is ignored because fileMD5 gives upper
        // case and the server's line may not.
        if (fileMD5(local).compare(announced, Qt::CaseInsensitive) != 0) {
            QFile::remove(local);
            app::ShowWarning(QStringLiteral("数据MD5校验出错"));
            return {};
        }
    } catch (const ECoopReplyError&) {
        return {};
    } catch (const ECoopFieldError&) {
        return {};
    } catch (const ESocketError&) {
        return {};
    }
    // Marking writes to the file, so it has to come after the MD5 comparison.
    documents::TVersion mark;
    if (mark.LoadfromStroageFile(local)) {
        mark.IsCloudProject = true;
        mark.SavetoStroageFile(local);
    }
    return local;
}

}  // namespace qv::cloud
