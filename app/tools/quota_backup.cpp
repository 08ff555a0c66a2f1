#include "app/tools/quota_backup.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/system/client_system.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "model/core/budget_exception.h"
#include "platform/filer/filer.h"
#include "platform/messages/messages.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::app {

namespace {

const QString kNewerVersion = QStringLiteral("要升级你的软件,才能恢复数据。");

void writeFiles(filer::TWriter& w, const QList<TUserBackupFile>& files) {
    w.WriteInteger(qint32(files.size()));
    for (const TUserBackupFile& f : files) {
        w.WriteAnsiBytes(text::toCp936(f.Name));
        w.WriteInt64(f.Content.size());
        w.WriteRaw(f.Content);
    }
}

// One list; throws filer::EReadError on damage, returns false with `error` on a bad name.
bool readFiles(filer::TReader& r, qint64 total, QList<TUserBackupFile>& files, QString& error) {
    const qint32 count = r.ReadInteger();
    if (count < 0 || count > total)
        throw filer::EReadError("bad file count");
    for (qint32 i = 0; i < count; ++i) {
        TUserBackupFile f;
        const QString stored = r.ReadString();
        const qint64 size = r.ReadInt64();
        if (size < 0 || size > total)
            throw filer::EReadError("bad file size");
        f.Content = r.ReadRaw(size);
        f.Name = BareBackupName(stored);
        if (f.Name.isEmpty()) {
            error = QStringLiteral("备份文件中的文件名“%1”无效，未恢复任何文件。").arg(stored);
            return false;
        }
        files.append(std::move(f));
    }
    return true;
}

// The folders as the system names them; empty unless absolute, so that nothing is ever
// read from or written to the process's working folder.
QString absoluteOrEmpty(const QString& path) { return QDir::isAbsolutePath(path) ? path : QString(); }
// Before setting.xml was first read the system names no folder; the quota folder is then
// the one in the database folder.
QString quotaFolder() {
    const TClientSystem* s = ClientSystem();
    if (!s)
        return {};
    const QString named = s->GetEnterpriseQuotaDir();
    return absoluteOrEmpty(named.isEmpty() && !s->GetDataBaseDir().isEmpty()
                               ? s->GetDataBaseDir() + QStringLiteral("/企业定额")
                               : named);
}
QString pricePackFolder() {
    const TClientSystem* s = ClientSystem();
    if (!s)
        return {};
    const QString named = s->GetMyPricePackDir();
    const QString quota = quotaFolder();
    return absoluteOrEmpty(named.isEmpty() && !quota.isEmpty() ? quota + QStringLiteral("/我的价格包") : named);
}

QString qtFilter(const QString& filter) { return filter.section(u'|', 0, 0); }

QString askOpenBackup(const QString& filter) {
    TShareData* share = ShareData();
    if (!share || !share->dlgOpenOther)
        return {};
    QFileDialog& d = *share->dlgOpenOther;
    const QFileDialog::FileMode saved = d.fileMode();
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilter(qtFilter(filter));
    if (!share->LastExportDir.isEmpty() && QFileInfo(share->LastExportDir).isDir())
        d.setDirectory(share->LastExportDir);
    else if (!share->FProjectDir.isEmpty() && QFileInfo(share->FProjectDir).isDir())
        d.setDirectory(share->FProjectDir);
    const bool ok = ExecDialog(&d) == QDialog::Accepted && !d.selectedFiles().isEmpty();
    d.setFileMode(saved);
    return ok ? d.selectedFiles().first() : QString();
}

QList<TBaseChildwin*> childWindows() {
    QList<TBaseChildwin*> windows;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (TBaseChildwin* w : top->findChildren<TBaseChildwin*>())
            if (!windows.contains(w))
                windows << w;
    return windows;
}

}  // namespace

QString BareBackupName(const QString& stored) {
    QString name = stored;
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0)
        name = name.mid(cut + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)) ||
        name.contains(u':'))
        return {};
    return name;
}

QByteArray EncodeUserBackup(const TUserBackup& backup) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        filer::TWriter w(&buffer);
        w.WriteInteger(kUserBackupVersion);
        writeFiles(w, backup.QuotaFiles);
        writeFiles(w, backup.PricePackFiles);
    }
    return bytes;
}

bool DecodeUserBackup(const QByteArray& bytes, TUserBackup& backup, QString& error) {
    TUserBackup read;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    filer::TReader r(&buffer);
    try {
        read.Version = r.ReadInteger();
        if (read.Version >= 3) {
            error = kNewerVersion;
            return false;
        }
        if (!readFiles(r, bytes.size(), read.QuotaFiles, error))
            return false;
        if (read.Version >= 2 && !readFiles(r, bytes.size(), read.PricePackFiles, error))
            return false;
    } catch (const filer::EReadError&) {
        // Where the damage begins (1-based), so that a truncated copy is told from a wrong file.
        const qint64 at = bytes.size() - r.BytesLeft() + 1;
        error = QStringLiteral("备份文件已损坏，未恢复任何文件。\n原因：内容自第 %1 字节起不完整或已损坏（文件共 %2 字节）")
                    .arg(at)
                    .arg(bytes.size());
        return false;
    }
    backup = std::move(read);
    return true;
}

bool CollectBackupFiles(const QString& folder, QStringList& files, QString& error) {
    files.clear();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (!text::cp936CanHold(info.fileName())) {
            error = QStringLiteral("文件名“%1”不能存入备份文件，备份未完成。").arg(info.fileName());
            return false;
        }
        files.append(info.absoluteFilePath());
    }
    return true;
}

bool WriteUserBackupFile(const QString& target, const QStringList& quotaFiles, const QStringList& pricePackFiles,
                         QString& error) {
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("无法写入文件“%1”。").arg(target);
        return false;
    }
    try {
        filer::TWriter w(&out);
        w.WriteInteger(kUserBackupVersion);
        for (const QStringList* list : {&quotaFiles, &pricePackFiles}) {
            w.WriteInteger(qint32(list->size()));
            for (const QString& path : *list) {
                QFile in(path);
                if (!in.open(QIODevice::ReadOnly)) {
                    error = QStringLiteral("无法读取文件“%1”，备份未完成。").arg(path);
                    out.cancelWriting();
                    return false;
                }
                const qint64 size = in.size();
                w.WriteAnsiBytes(text::toCp936(QFileInfo(path).fileName()));
                w.WriteInt64(size);
                // The content in pieces, exactly as many bytes as the size says.
                qint64 left = size;
                while (left > 0) {
                    const QByteArray piece = in.read(std::min<qint64>(left, 1 << 20));
                    if (piece.isEmpty()) {
                        error = QStringLiteral("无法读取文件“%1”，备份未完成。").arg(path);
                        out.cancelWriting();
                        return false;
                    }
                    w.WriteRaw(piece);
                    left -= piece.size();
                }
            }
        }
        w.FlushBuffer();
    } catch (const filer::EWriteError&) {
        out.cancelWriting();
        error = QStringLiteral("无法写入文件“%1”。").arg(target);
        return false;
    }
    if (!out.commit()) {
        error = QStringLiteral("无法写入文件“%1”。").arg(target);
        return false;
    }
    return true;
}

bool RestoreBackupFiles(const QString& folder, const QList<TUserBackupFile>& files, QString& error) {
    if (!QDir::isAbsolutePath(folder) || !QDir().mkpath(folder)) {
        error = QStringLiteral("无法建立目录“%1”。").arg(folder);
        return false;
    }
    const QDir dir(folder);
    for (const TUserBackupFile& f : files) {
        const QString path = dir.filePath(f.Name);
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(f.Content) != f.Content.size() || !out.commit()) {
            error = QStringLiteral("无法写入文件“%1”。").arg(path);
            return false;
        }
    }
    return true;
}

bool BackupUserData() {
    const QString quota = quotaFolder();
    if (quota.isEmpty() || !QFileInfo(quota).isDir()) {
        ShowWarning(rtl::Format(QStringLiteral("企业定额目录%s不存在,不无备份"), {quota}));
        return false;
    }
    QStringList quotaFiles, packFiles;
    QString error;
    if (!CollectBackupFiles(quota, quotaFiles, error) || !CollectBackupFiles(pricePackFolder(), packFiles, error)) {
        ShowError(error);
        return false;
    }
    TShareData* share = ShareData();
    const QString target =
        share ? share->AskSaveOtherFileName(QStringLiteral("userbak"),
                                            qtFilter(QStringLiteral("用户数据备份文件(*.userbak)|*.userbak")),
                                            QString())
              : QString();
    if (target.isEmpty())
        return false;
    if (!WriteUserBackupFile(target, quotaFiles, packFiles, error)) {
        ShowError(error);
        return false;
    }
    ShowInfo(QStringLiteral("用户数据备份成功-") + target);
    return true;
}

bool RecoverUserData() {
    const QString source = askOpenBackup(QStringLiteral("企业定额备份文件(*.userbak)|*.userbak"));
    if (source.isEmpty())
        return false;
    const QString quota = quotaFolder();
    const QString packs = pricePackFolder();
    if (quota.isEmpty() || packs.isEmpty())
        return false;
    QDir().mkpath(quota);
    QDir().mkpath(packs);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("无法打开文件“%1”。").arg(source));
        return false;
    }
    const QByteArray bytes = in.readAll();
    in.close();
    TUserBackup backup;
    QString error;
    if (!DecodeUserBackup(bytes, backup, error)) {
        // The file goes below the first line, before any cause.
        QStringList lines = error.split(QLatin1Char('\n'));
        lines.insert(1, QStringLiteral("文件：") + QDir::toNativeSeparators(source));
        if (error == kNewerVersion)
            ShowWarning(lines.join(QLatin1Char('\n')));
        else
            ShowError(lines.join(QLatin1Char('\n')));
        return false;
    }
    if (!RestoreBackupFiles(quota, backup.QuotaFiles, error) ||
        !RestoreBackupFiles(packs, backup.PricePackFiles, error)) {
        ShowError(error);
        return false;
    }
    ShowInfo(QStringLiteral("企业定额恢复成功"));
    // The library panels let go of the old index before it is read again.
    const QList<TBaseChildwin*> windows = childWindows();
    for (TBaseChildwin* w : windows)
        messages::SendMessage(w, messages::WM_CLEAR_LIBRARIES);
    if (TShareData* share = ShareData()) {
        try {
            share->LoadLibraryIndex(false);
        } catch (const model::TBudgetException& e) {
            ShowError(e.Message());
        }
    }
    for (TBaseChildwin* w : windows)
        messages::SendMessage(w, messages::WM_REFRESH_LIBRARIES);
    return true;
}

void InstallQuotaBackupActions(TMainDlg& main) {
    TActionList& a = main.ActionList();
    a.SetExecute(QStringLiteral("actTool_backupuserdata"), [](QAction*) { BackupUserData(); });
    a.SetExecute(QStringLiteral("actTool_recoveruserData"), [](QAction*) { RecoverUserData(); });
    for (const char* name : {"actTool_backupuserdata", "actTool_recoveruserData"})
        if (QAction* act = a.Action(QLatin1String(name)))
            act->setEnabled(true);
}

}  // namespace qv::app
