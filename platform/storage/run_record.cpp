/*
 * Lets processes that share a folder tell which of them are still running and clean up after those
 * that ended. Each run holds an exclusive flock on its own record file, and the system drops that
 * lock when the process ends, so trying the lock shows whether the owner is alive. The record
 * lists temporaries as "T" lines and owned keys as "B" lines, rewritten whole after a change. A
 * folder-wide TGuard keeps scans and rewrites apart between processes, and recordMutex protects
 * the lists between threads; where both are needed the guard is taken first.
 */
#include "platform/storage/run_record.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::cfb {

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

std::mutex& recordMutex() {
    static std::mutex m;
    return m;
}

TRunRecord*& currentRecord() {
    static TRunRecord* current = nullptr;
    return current;
}

// Reads with pread from offset 0, so the descriptor's own position does not matter. A read error
// ends the loop and returns what was read so far.
QByteArray readFd(int fd) {
    QByteArray out;
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, n);
        at += n;
        // A record is a short list; anything far larger is not ours to read whole.
        if (out.size() > (16 << 20))
            break;
    }
    return out;
}

// The lines of a record after their one-letter kind and a blank.
QStringList linesOf(const QByteArray& content, char kind) {
    QStringList out;
    for (const QByteArray& line : content.split('\n'))
        if (line.size() > 2 && line.at(0) == kind && line.at(1) == ' ')
            out << QString::fromUtf8(line.mid(2));
    return out;
}

// Accepts the names that Start() builds from process id and milliseconds, so scans leave other
// files in the folder alone.
bool isRecordName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^\\d+-\\d+\\.run$"));
    return re.match(name).hasMatch();
}

}  // namespace

// ---- TFileLock --------------------------------------------------------------------------------

TFileLock::~TFileLock() { Release(); }

// The source gives up its descriptor; otherwise its destructor would close it and drop the lock
// that has just moved here.
TFileLock::TFileLock(TFileLock&& other) noexcept : FFd(other.FFd), FPath(std::move(other.FPath)) {
    other.FFd = -1;
}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
    if (this != &other) {
        Release();
        FFd = other.FFd;
        FPath = std::move(other.FPath);
        other.FFd = -1;
    }
    return *this;
}

bool TFileLock::Acquire(const QString& APath) {
    const int fd = ::open(native(APath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The lock belongs to this opening of the file, so a file already locked through another
    // descriptor of this same process is refused too. On failure a lock this object held before
    // stays in place, because only Adopt() releases it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    Adopt(fd, APath);
    return true;
}

// Takes ownership of AFd without locking it: the caller must have locked it already, and it must
// not be the descriptor held now, which is closed first.
void TFileLock::Adopt(int AFd, const QString& APath) {
    Release();
    FFd = AFd;
    FPath = APath;
}

void TFileLock::Release() {
    if (FFd >= 0)
        ::close(FFd);  // closing the last descriptor drops the lock
    FFd = -1;
    FPath.clear();
}

// Compares device and inode, not names. Once another file has been renamed over the path, the lock
// is still held on the old inode and this returns false.
bool TFileLock::Covers(const QString& APath) const {
    if (FFd < 0)
        return false;
    struct stat mine {}, other {};
    return ::fstat(FFd, &mine) == 0 && ::stat(native(APath).constData(), &other) == 0 &&
           mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

bool IsLockedByOther(const QString& APath) {
    const int fd = ::open(native(APath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A successful probe takes the lock for a moment, and closing the descriptor gives it back. A
    // file that cannot be opened counts as not locked.
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

// ---- TRunRecord::TGuard ----------------------------------------------------------------------

namespace {
// One guard per process at a time, re-entered by the thread that holds it: a second flock on
// the same folder from this process would wait for itself.
std::recursive_mutex& guardMutex() {
    static std::recursive_mutex m;
    return m;
}
// Both variables are touched only while guardMutex is held.
int guardDepth = 0;
int guardFd = -1;
}  // namespace

TRunRecord::TGuard::TGuard(const QString& AFolder) {
    guardMutex().lock();
    // Only the outermost guard opens and locks the folder. A nested one shares that lock without
    // looking at its own AFolder, so nested guards must name the same folder. If the folder cannot
    // be opened, the guard still excludes other threads, but not other processes.
    if (guardDepth++ == 0) {
        QDir().mkpath(AFolder);
        guardFd = ::open(native(AFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (guardFd >= 0)
            while (::flock(guardFd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    FFd = guardFd;
}

TRunRecord::TGuard::~TGuard() {
    // The descriptor is closed before the mutex is released, so the next thread finds guardFd
    // already reset.
    if (--guardDepth == 0 && guardFd >= 0) {
        ::close(guardFd);
        guardFd = -1;
    }
    guardMutex().unlock();
}

// ---- TRunRecord ------------------------------------------------------------------------------

TRunRecord* TRunRecord::Current() { return currentRecord(); }

std::unique_ptr<TRunRecord> TRunRecord::Start(const QString& AFolder) {
    QDir().mkpath(AFolder);
    std::unique_ptr<TRunRecord> record(new TRunRecord);
    record->FFolder = AFolder;
    record->FFileName = QDir(AFolder).filePath(
        QStringLiteral("%1-%2.run").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch()));
    const int fd = ::open(native(record->FFileName).constData(),
                          O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Set only once the lock is held. On the earlier returns it is still negative, so the
    // destructor leaves the file alone.
    record->FFd = fd;
    std::lock_guard<std::mutex> lock(recordMutex());
    currentRecord() = record.get();
    return record;
}

TRunRecord::~TRunRecord() {
    {
        // This lock ends with its block, before the guard below is taken, which keeps the order of
        // folder first. The file is then unlinked before its descriptor is closed, so no scan can
        // find it unlocked.
        std::lock_guard<std::mutex> lock(recordMutex());
        if (currentRecord() == this)
            currentRecord() = nullptr;
    }
    if (FFd >= 0) {
        TGuard guard(FFolder);
        ::unlink(native(FFileName).constData());
        ::close(FFd);
    }
}

// Called with the folder's guard and the record's lock held.
void TRunRecord::write() {
    QByteArray content;
    for (const QString& t : std::as_const(FTemporaries))
        content += "T " + t.toUtf8() + '\n';
    for (const QString& o : std::as_const(FOwned))
        content += "B " + o.toUtf8() + '\n';
    // The list may have become shorter, so the old content is cut off first; otherwise its tail
    // would remain as stray lines. A failure is not reported and can leave the record empty or
    // incomplete.
    if (::ftruncate(FFd, 0) != 0)
        return;
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t n = ::pwrite(FFd, content.constData() + done, size_t(content.size() - done),
                                   off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

void TRunRecord::NoteTemporary(const QString& APath) {
    // The folder first, then the record: the order every caller takes them in.
    TGuard guard(FFolder);
    std::lock_guard<std::mutex> lock(recordMutex());
    // Names of temporaries that are gone are dropped, so that a long run keeps a short list.
    for (qsizetype i = FTemporaries.size() - 1; i >= 0; --i)
        if (!QFileInfo::exists(FTemporaries[i]))
            FTemporaries.removeAt(i);
    // Stored as an absolute path because the process that cleans up may have another working
    // directory. Appended after the pruning, so a file that does not exist yet is still recorded.
    FTemporaries << QFileInfo(APath).absoluteFilePath();
    write();
}

void TRunRecord::NoteOwned(const QString& AKey) {
    // The folder first, then the record: the order every caller takes them in.
    TGuard guard(FFolder);
    std::lock_guard<std::mutex> lock(recordMutex());
    if (FOwned.contains(AKey))
        return;
    FOwned << AKey;
    write();
}

void TRunRecord::DropOwned(const QString& AKey) {
    // The folder first, then the record: the order every caller takes them in.
    TGuard guard(FFolder);
    std::lock_guard<std::mutex> lock(recordMutex());
    if (FOwned.removeAll(AKey) > 0)
        write();
}

bool TRunRecord::Owns(const QString& AKey) const {
    // Reads only the list in memory, so the folder guard is not needed.
    std::lock_guard<std::mutex> lock(recordMutex());
    return FOwned.contains(AKey);
}

QStringList TRunRecord::Owned() const {
    std::lock_guard<std::mutex> lock(recordMutex());
    return FOwned;
}

QStringList TRunRecord::OwnedByLiveOthers(const QString& AFolder) {
    QStringList out;
    TGuard guard(AFolder);
    const TRunRecord* own = Current();
    for (const QString& name : QDir(AFolder).entryList(QDir::Files | QDir::Hidden)) {
        if (!isRecordName(name))
            continue;
        const QString path = QDir(AFolder).filePath(name);
        // Our own record must be skipped by name: its lock is held through another descriptor, so
        // the probe below would be refused and our own keys would be reported as someone else's.
        if (own && QFileInfo(path) == QFileInfo(own->FFileName))
            continue;
        const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A shared lock is refused exactly while the owner still holds its own.
        const bool alive = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        if (alive)
            out << linesOf(readFd(fd), 'B');
        ::close(fd);
    }
    return out;
}

int TRunRecord::CleanEndedRuns(const QString& AFolder) {
    int removed = 0;
    TGuard guard(AFolder);
    for (const QString& name : QDir(AFolder).entryList(QDir::Files | QDir::Hidden)) {
        if (!isRecordName(name))
            continue;
        const QString path = QDir(AFolder).filePath(name);
        const int fd = ::open(native(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Refused for any run still alive, including this one, whose record therefore survives.
        // The lock is kept until the temporaries and the record are gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        for (const QString& temp : linesOf(readFd(fd), 'T')) {
            const QFileInfo info(temp);
            // Only a plain file that no one holds: a temporary in the middle of a save is
            // held by its writer.
            if (info.isFile() && !info.isSymLink() && !IsLockedByOther(temp))
                ::unlink(native(temp).constData());
        }
        ::unlink(native(path).constData());
        ::close(fd);
        // Counts ended records, not the temporaries deleted with them.
        ++removed;
    }
    return removed;
}

void NoteTemporary(const QString& APath) {
    TRunRecord* record = nullptr;
    {
        // Only the pointer is fetched under the mutex. The member function takes the folder guard
        // and then this same non-recursive mutex, so calling it from inside this block would
        // deadlock.
        std::lock_guard<std::mutex> lock(recordMutex());
        record = currentRecord();
    }
    if (record)
        record->NoteTemporary(APath);
}

int CleanEndedWorkFolders(const QString& ATempRoot) {
    static const QRegularExpression re(QStringLiteral("^quantiva-\\d+-[A-Za-z0-9]{6}$"));
    int removed = 0;
    const uid_t me = ::getuid();
    for (const QFileInfo& info : QDir(ATempRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot |
                                                               QDir::Hidden)) {
        if (!re.match(info.fileName()).hasMatch() || info.isSymLink())
            continue;
        // O_NOFOLLOW refuses a link put in place after the listing, and the owner is checked on
        // the opened descriptor, so that check applies to the folder actually locked.
        const int fd = ::open(native(info.absoluteFilePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_uid != me || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        // The lock is held during the removal, and a folder counts only when all of it could be
        // deleted.
        if (QDir(info.absoluteFilePath()).removeRecursively())
            ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace qv::cfb
