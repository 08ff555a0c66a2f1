#pragma once
// Automatic backups of open documents: the names and folders of the numbered copies, the
// counter file beside them, the backup list "baks" that survives a crash, and the thread that
// writes one copy. The thread never sees the live document: the window hands it a snapshot
// taken on the main thread, so editing goes on while the copy is written.

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

namespace qv::app {

// Backups rotate through this many numbered copies per document.
inline constexpr int kBackupCopies = 10;
// Every backup is a complete document file at this format version.
inline constexpr int kBackupFileVersion = 139;

// "<folder>/<base>(<n>).<ext>_bak", e.g. A(3).yss_bak.
QString BackupFileName(const QString& folder, const QString& baseName, int number,
                       const QString& ext);
// "<folder>/<base>.log": the next number and one line per backup written.
QString BackupCounterFileName(const QString& folder, const QString& baseName);
// The backup list of the run: "baks" in the program folder.
QString BackupListFileName(const QString& programDir);

// One text file of lines "name=path", newest first. Names compare without regard to case.
class TBackupList {
public:
    struct TEntry {
        QString Name;
        QString Path;
    };

    explicit TBackupList(QString fileName) : FFileName(std::move(fileName)) {}

    bool Exists() const;
    // False (and an empty list) when the file is missing or unreadable.
    bool Load();
    // Replaces the file as a whole; false when it cannot be written.
    bool Save() const;
    void Remove(const QString& name);
    // Removes the name's line and puts the new one first.
    void PutFirst(const QString& name, const QString& path);

    const QList<TEntry>& Entries() const { return FEntries; }
    void SetEntries(QList<TEntry> entries) { FEntries = std::move(entries); }
    QString FileName() const { return FFileName; }

private:
    QString FFileName;
    QList<TEntry> FEntries;
};

// Every program of the user shares one list. While a run record is current
// (cfb::TRunRecord), each program changes only the lines it owns: a line it puts is its own
// until it removes it or ends normally; the lines of a program that was killed are nobody's,
// and are what the next start offers. Changes are serialised between the programs.
//
// Read-modify-write helpers of the window and the backup end.
// Drops the name's line; a missing list is created only when createWhenMissing.
bool RemoveBackupEntry(const QString& listFile, const QString& name, bool createWhenMissing);
bool PutBackupEntry(const QString& listFile, const QString& name, const QString& path);
// A normal end: drops this program's own lines, and the file when no line is left.
void ReleaseOwnBackupEntries(const QString& listFile);
// The lines of the list no running program owns (what a killed program left).
QList<TBackupList::TEntry> UnownedBackupEntries(const QString& listFile);
// Drops the given lines (offered and taken, or naming a file that is gone), and the file when
// no line is left.
void DropBackupEntries(const QString& listFile, const QList<TBackupList::TEntry>& entries);
// The folder of the run records of the programs of one program folder.
QString RunRecordFolder(const QString& programDir);

// The counter file of one document's backups.
class TBackupCounter {
public:
    // A missing file starts at 1; a file whose first line is no number starts at 1 as well.
    // A file without any line is refused (false with the reason).
    bool Load(const QString& fileName, QString* error);
    int Number() const { return FNumber; }
    // Appends "<n>=<date time> <backup>@#@<document> " and moves to the next number
    // (1 again after the last copy).
    void AddEntry(const QString& dateTime, const QString& backupPath, const QString& documentPath);
    bool Save() const;
    const QStringList& Lines() const { return FLines; }

private:
    QString FFileName;
    QStringList FLines;
    int FNumber = 1;
};

// A consistent copy of what a save writes, taken on the main thread; writing it may run on
// any thread and never touches the document.
class IBackupSnapshot {
public:
    virtual ~IBackupSnapshot() = default;
    // Writes a complete document file at the path (backup mode: the document's own state
    // stays as it is); false with the reason.
    virtual bool WriteTo(const QString& path, QString* error) = 0;
};

struct TBackupJob {
    int DocumentKind = 0;       // 1 project .. 4 resource library
    QString BackupRoot;         // the backup folder setting, expanded
    QString ProgramFolderName;  // the name of the program folder
    QString DocumentPath;       // the document's path ("未命名.yss" while unsaved)
    QString Ext;                // the kind's extension
    std::shared_ptr<IBackupSnapshot> Snapshot;
};

struct TBackupResult {
    bool Written = false;      // a verified copy exists at BackupPath
    bool Damaged = false;      // the copy was written but its version record does not read
    bool Cancelled = false;
    QString BackupPath;
    QString Notice;            // a missing backup folder, for the pop-up notice
    QString Error;             // why nothing was written
};

// Where the copies of the job's document go; creates the folders it needs.
QString BackupFolderFor(const TBackupJob& job);
// One backup from start to end, without windows; safe on any thread. A copy that cannot be
// written, or whose version record does not read back, is neither counted nor listed.
TBackupResult RunBackup(const TBackupJob& job, const std::atomic<bool>* cancel = nullptr);

class TAutoSaveThread : public QThread {
    Q_OBJECT
public:
    explicit TAutoSaveThread(TBackupJob job, QObject* parent = nullptr);
    ~TAutoSaveThread() override;

    // Asks a backup that has not begun writing to end without writing.
    void Cancel() { FCancel = true; }
    // Valid once the thread has finished.
    const TBackupResult& Result() const { return FResult; }
    const TBackupJob& Job() const { return FJob; }

protected:
    void run() override;

private:
    TBackupJob FJob;
    TBackupResult FResult;
    std::atomic<bool> FCancel{false};
};

}  // namespace qv::app
