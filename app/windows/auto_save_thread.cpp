#include "app/windows/auto_save_thread.h"

#include "app/system/client_utils.h"
#include "documents/files/version.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/run_record.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace qv::app {

namespace {

// The list and the counter are the program's own small files; anything larger is damaged
// and read no further than this.
constexpr qint64 kMaxListBytes = qint64(16) << 20;

bool readLines(const QString& fileName, QStringList& lines) {
    lines.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString all = text::fromCp936(f.read(kMaxListBytes));
    all.remove(QLatin1Char('\r'));
    lines = all.split(QLatin1Char('\n'));
    // A final line break does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool writeLines(const QString& fileName, const QStringList& lines) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += text::toCp936(line) + "\r\n";
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool ensureFolder(const QString& folder) {
    return !folder.isEmpty() && QDir().mkpath(folder);
}

}  // namespace

QString BackupFileName(const QString& folder, const QString& baseName, int number,
                       const QString& ext) {
    return folder + QLatin1Char('/') +
           QStringLiteral("%1(%2).%3%4").arg(baseName).arg(number).arg(ext, QStringLiteral("_bak"));
}

QString BackupCounterFileName(const QString& folder, const QString& baseName) {
    return folder + QLatin1Char('/') + baseName + QStringLiteral(".log");
}

QString BackupListFileName(const QString& programDir) {
    return programDir + QStringLiteral("/baks");
}

// ---- TBackupList -------------------------------------------------------------------------

bool TBackupList::Exists() const {
    return QFileInfo(FFileName).isFile();
}

bool TBackupList::Load() {
    FEntries.clear();
    QStringList lines;
    if (!readLines(FFileName, lines))
        return false;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        FEntries.append({line.left(eq), line.mid(eq + 1)});
    }
    return true;
}

bool TBackupList::Save() const {
    QStringList lines;
    lines.reserve(FEntries.size());
    for (const TEntry& e : FEntries)
        lines.append(e.Name + QLatin1Char('=') + e.Path);
    return writeLines(FFileName, lines);
}

void TBackupList::Remove(const QString& name) {
    for (qsizetype i = FEntries.size() - 1; i >= 0; --i)
        if (FEntries[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            FEntries.removeAt(i);
}

void TBackupList::PutFirst(const QString& name, const QString& path) {
    Remove(name);
    FEntries.prepend({name, path});
}

QString RunRecordFolder(const QString& programDir) { return programDir + QStringLiteral("/runs"); }

namespace {

QString entryKey(const QString& listFile, const QString& name, const QString& path) {
    // Lists of different program folders never share a record; the key names its list.
    return QFileInfo(listFile).absoluteFilePath() + QLatin1Char('|') + name + QLatin1Char('=') +
           path;
}

QString listRunFolder(const QString& listFile) {
    return RunRecordFolder(QFileInfo(listFile).absolutePath());
}

// The current run's record when it keeps the lines of this list's program folder.
cfb::TRunRecord* recordFor(const QString& listFile) {
    cfb::TRunRecord* record = cfb::TRunRecord::Current();
    return record && QFileInfo(record->Folder()) == QFileInfo(listRunFolder(listFile)) ? record
                                                                                      : nullptr;
}

// The run record of a list (when this run keeps its lines), held under the folder's guard while
// the list is read and written, so that two programs never interleave their changes.
struct TListAccess {
    explicit TListAccess(const QString& listFile) : Record(recordFor(listFile)) {
        if (Record)
            Guard.emplace(Record->Folder());
    }
    cfb::TRunRecord* Record;
    std::optional<cfb::TRunRecord::TGuard> Guard;
};

// Removes the name's lines this program may remove: its own, or any when no record is kept.
void removeOwn(TBackupList& list, const QString& listFile, const QString& name,
               cfb::TRunRecord* record) {
    QList<TBackupList::TEntry> kept;
    for (const TBackupList::TEntry& e : list.Entries()) {
        const bool named = e.Name.compare(name, Qt::CaseInsensitive) == 0;
        const QString key = entryKey(listFile, e.Name, e.Path);
        if (named && (!record || record->Owns(key))) {
            if (record)
                record->DropOwned(key);
            continue;
        }
        kept.append(e);
    }
    list.SetEntries(kept);
}

bool saveOrRemove(const TBackupList& list) {
    if (!list.Entries().isEmpty())
        return list.Save();
    return !list.Exists() || QFile::remove(list.FileName());
}

}  // namespace

bool RemoveBackupEntry(const QString& listFile, const QString& name, bool createWhenMissing) {
    const TListAccess access(listFile);
    cfb::TRunRecord* record = access.Record;
    TBackupList list(listFile);
    if (!list.Exists() && !createWhenMissing)
        return true;
    list.Load();
    removeOwn(list, listFile, name, record);
    return list.Save();
}

bool PutBackupEntry(const QString& listFile, const QString& name, const QString& path) {
    const TListAccess access(listFile);
    cfb::TRunRecord* record = access.Record;
    TBackupList list(listFile);
    list.Load();
    removeOwn(list, listFile, name, record);
    QList<TBackupList::TEntry> entries = list.Entries();
    entries.prepend({name, path});
    list.SetEntries(entries);
    if (record)
        record->NoteOwned(entryKey(listFile, name, path));
    return list.Save();
}

void ReleaseOwnBackupEntries(const QString& listFile) {
    const TListAccess access(listFile);
    cfb::TRunRecord* record = access.Record;
    TBackupList list(listFile);
    if (!list.Load())
        return;
    QList<TBackupList::TEntry> kept;
    for (const TBackupList::TEntry& e : list.Entries()) {
        const QString key = entryKey(listFile, e.Name, e.Path);
        if (!record || record->Owns(key)) {
            if (record)
                record->DropOwned(key);
            continue;
        }
        kept.append(e);
    }
    list.SetEntries(kept);
    saveOrRemove(list);
}

QList<TBackupList::TEntry> UnownedBackupEntries(const QString& listFile) {
    const TListAccess access(listFile);
    cfb::TRunRecord* record = access.Record;
    TBackupList list(listFile);
    if (!list.Load())
        return {};
    const QStringList live = record ? cfb::TRunRecord::OwnedByLiveOthers(record->Folder()) +
                                          record->Owned()
                                    : QStringList();
    QList<TBackupList::TEntry> out;
    for (const TBackupList::TEntry& e : list.Entries())
        if (!live.contains(entryKey(listFile, e.Name, e.Path)))
            out.append(e);
    return out;
}

void DropBackupEntries(const QString& listFile, const QList<TBackupList::TEntry>& entries) {
    const TListAccess access(listFile);
    TBackupList list(listFile);
    if (!list.Load())
        return;
    QList<TBackupList::TEntry> kept;
    for (const TBackupList::TEntry& e : list.Entries()) {
        bool drop = false;
        for (const TBackupList::TEntry& d : entries)
            drop = drop || (d.Name == e.Name && d.Path == e.Path);
        if (!drop)
            kept.append(e);
    }
    list.SetEntries(kept);
    saveOrRemove(list);
}

// ---- TBackupCounter ----------------------------------------------------------------------

bool TBackupCounter::Load(const QString& fileName, QString* error) {
    FFileName = fileName;
    FLines.clear();
    FNumber = 1;
    if (!QFileInfo(fileName).isFile()) {
        FLines.append(QStringLiteral("1"));
        return true;
    }
    if (!readLines(fileName, FLines) || FLines.isEmpty()) {
        if (error)
            *error = QStringLiteral("备份计数文件为空或不能读取：") + fileName;
        return false;
    }
    bool ok = false;
    const int n = FLines.first().trimmed().toInt(&ok);
    // A number outside the rotation would name a copy that is never rotated away.
    FNumber = ok && n >= 1 && n <= kBackupCopies ? n : 1;
    return true;
}

void TBackupCounter::AddEntry(const QString& dateTime, const QString& backupPath,
                              const QString& documentPath) {
    FLines.append(QStringLiteral("%1=%2 %3%4%5 ")
                      .arg(FNumber)
                      .arg(dateTime, QDir::toNativeSeparators(backupPath), QStringLiteral("@#@"),
                           QDir::toNativeSeparators(documentPath)));
    FNumber = FNumber >= kBackupCopies ? 1 : FNumber + 1;
    FLines[0] = QString::number(FNumber);
}

bool TBackupCounter::Save() const {
    return writeLines(FFileName, FLines);
}

// ---- one backup --------------------------------------------------------------------------

QString BackupFolderFor(const TBackupJob& job) {
    QString folder = job.BackupRoot;
    if (job.DocumentKind != 1)
        return folder;
    const QString programFolder = folder + QLatin1Char('/') + job.ProgramFolderName;
    if (!job.ProgramFolderName.isEmpty() && ensureFolder(programFolder))
        folder = programFolder;
    if (QFileInfo(job.DocumentPath).isFile()) {
        const QString own = folder + QLatin1Char('/') + FileBaseName(job.DocumentPath);
        if (ensureFolder(own))
            folder = own;
    }
    return folder;
}

TBackupResult RunBackup(const TBackupJob& job, const std::atomic<bool>* cancel) {
    TBackupResult result;
    if (job.DocumentKind < 1 || job.DocumentKind > 4 || !job.Snapshot) {
        result.Error = QStringLiteral("该窗口没有可备份的文档");
        return result;
    }
    if (job.BackupRoot.isEmpty() || !QFileInfo(job.BackupRoot).isDir()) {
        result.Notice = QStringLiteral("您的备份目录：%1 不存在！，请在工具-系统选项中重新设置备份目录！")
                            .arg(QDir::toNativeSeparators(job.BackupRoot));
        return result;
    }
    const QString folder = BackupFolderFor(job);
    const QString baseName = FileBaseName(job.DocumentPath);
    TBackupCounter counter;
    if (!counter.Load(BackupCounterFileName(folder, baseName), &result.Error))
        return result;
    if (cancel && cancel->load()) {
        result.Cancelled = true;
        return result;
    }

    const QString path = BackupFileName(folder, baseName, counter.Number(), job.Ext);
    // The copy is written beside its place and renamed over the old copy of that number only
    // once complete, so a failing write keeps the older backup.
    const QString part = PartFileName(QFileInfo(path).absolutePath());
    QFile::remove(part);
    QString error;
    if (!job.Snapshot->WriteTo(part, &error)) {
        QFile::remove(part);
        result.Error = error.isEmpty() ? QStringLiteral("备份文件写入失败：") + path : error;
        return result;
    }
    documents::TVersion version;
    if (!version.LoadfromStroageFile(part)) {
        // The copy just written does not read back: which backup, and why, for the technician.
        QString cause;
        if (!cfb::CompoundFile::open(part, cfb::CompoundFile::Mode::ReadOnlyShared, &cause))
            cause = cause.isEmpty() ? QStringLiteral("写入的备份无法读回") : cause;
        else
            cause = QStringLiteral("写入的备份中版本记录无法读回");
        QFile::remove(part);
        result.Damaged = true;
        result.Error = QStringLiteral("备份文件已损坏，请及时保存文件并联系技术人员。\n文件：") +
                       QDir::toNativeSeparators(path) + QStringLiteral("\n原因：") + cause;
        return result;
    }
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        result.Error = QStringLiteral("备份文件写入失败：") + path;
        return result;
    }
    result.BackupPath = path;
    counter.AddEntry(rtl::DateTimeToStr(rtl::Now()), path, job.DocumentPath);
    // The copy is there even when its line in the counter file is not: the restore tool
    // only misses one entry.
    counter.Save();
    result.Written = true;
    return result;
}

// ---- TAutoSaveThread ---------------------------------------------------------------------

TAutoSaveThread::TAutoSaveThread(TBackupJob job, QObject* parent)
    : QThread(parent), FJob(std::move(job)) {}

TAutoSaveThread::~TAutoSaveThread() {
    // No thread outlives its object, whoever frees it.
    Cancel();
    wait();
}

void TAutoSaveThread::run() {
    try {
        FResult = RunBackup(FJob, &FCancel);
    } catch (const std::exception& e) {
        FResult = TBackupResult();
        FResult.Error = QString::fromUtf8(e.what());
    } catch (...) {
        FResult = TBackupResult();
        FResult.Error = QStringLiteral("备份失败");
    }
}

}  // namespace qv::app
