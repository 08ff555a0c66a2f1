#pragma once
// Who owns a file the program leaves on disk while it works. Every such file is held under an
// advisory lock (flock) by the program that made it, so a file whose lock anyone can take
// belongs to a program that has ended, killed or crashed, and may go.
//
// A running program keeps one run record, "<pid>-<start>.run" in a folder shared by every
// program of the user, held locked for its whole life: it names the temporaries the program
// made beside the user's files and the entries it owns in shared lists. A record whose lock is
// free is what a killed run left behind: the next start removes what it names, then the record.

#include <QString>
#include <QStringList>

#include <memory>

namespace qv::cfb {

// An exclusive advisory lock on one file (or folder), taken without waiting.
class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock();
    TFileLock(TFileLock&& other) noexcept;
    TFileLock& operator=(TFileLock&& other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // False when another holder has the lock (or the file does not open); the lock held
    // before stays then.
    bool Acquire(const QString& APath);
    // Takes over an open descriptor that already holds the lock.
    void Adopt(int AFd, const QString& APath);
    void Release();
    bool Held() const { return FFd >= 0; }
    QString Path() const { return FPath; }
    // True when APath names the very file this lock is on (the same inode).
    bool Covers(const QString& APath) const;

private:
    int FFd = -1;
    QString FPath;
};

// True when any holder, this program's own other locks included, has the file locked; false
// for a missing file.
bool IsLockedByOther(const QString& APath);

class TRunRecord {
public:
    // The record of this run, or nullptr when none was started (tests of the lower layers).
    static TRunRecord* Current();
    // Opens this run's record in AFolder (created when missing) and makes it current.
    static std::unique_ptr<TRunRecord> Start(const QString& AFolder);
    // A normal end: the record goes; what it names was cleaned by its owners.
    ~TRunRecord();

    QString Folder() const { return FFolder; }
    QString FileName() const { return FFileName; }

    // A temporary file about to be made: removed at the next start when this run ends without
    // removing it itself.
    void NoteTemporary(const QString& APath);
    // Entries of shared lists (lines of the backup list) this run owns.
    void NoteOwned(const QString& AKey);
    void DropOwned(const QString& AKey);
    bool Owns(const QString& AKey) const;
    QStringList Owned() const;

    // The keys owned by the other runs of the folder that are still alive.
    static QStringList OwnedByLiveOthers(const QString& AFolder);
    // Removes the records of ended runs with the temporaries they name (each only when no one
    // holds it); the number of records removed.
    static int CleanEndedRuns(const QString& AFolder);

    // Serialises a read-modify-write of a file shared by the programs of the folder.
    class TGuard {
    public:
        explicit TGuard(const QString& AFolder);
        ~TGuard();
        TGuard(const TGuard&) = delete;
        TGuard& operator=(const TGuard&) = delete;

    private:
        int FFd = -1;
    };

private:
    TRunRecord() = default;
    void write();

    QString FFolder;
    QString FFileName;
    int FFd = -1;
    QStringList FTemporaries;
    QStringList FOwned;
};

// Notes a temporary in the current run's record, when there is one.
void NoteTemporary(const QString& APath);

// The private work folders of runs ("quantiva-<pid>-XXXXXX" in the system's temporary
// folder), each held locked by its run: removes those of ended runs. The number removed.
int CleanEndedWorkFolders(const QString& ATempRoot);

}  // namespace qv::cfb
