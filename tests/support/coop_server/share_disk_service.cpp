/*
 * Answers the share-disk commands of a client from folders and files held in memory. handler()
 * reads the command word, then serve() reads the lines that command brings, works on the lists and
 * replies through a RecordingPeer, which logs the request just before the first reply. The test's
 * thread and the server's thread share all state under fMutex. That lock must be free whenever a
 * reply is sent, because logging the request takes it again.
 */
#include "tests/support/coop_server/share_disk_service.h"

#include "platform/filer/filer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace qv::testing {

namespace {

// Upper-case hex, 32 characters. The upload check compares it as text, so a digest in lower case
// counts as a mismatch.
QString md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// Reads one value from "key=value" parts joined by "@*@". Comparing with the "=" included keeps a
// key from matching a longer one that starts alike. For "类型=3" the key has 2 characters, so the
// value starts at 3. The first match wins, and a missing key gives an empty string.
QString queryPart(const QString& query, const QString& key) {
    for (const QString& part : query.split(QStringLiteral("@*@")))
        if (part.startsWith(key + QLatin1Char('=')))
            return part.mid(key.size() + 1);
    return QString();
}

}  // namespace

// Forwards to the connection and records the request once, just before the first reply.
class RecordingPeer : public CoopPeer {
public:
    RecordingPeer(CoopPeer& inner, std::function<void()> record) : fInner(inner), fRecord(std::move(record)) {}
    QString readLine() override { return fInner.readLine(); }
    QByteArray readBytes(qint64 count) override { return fInner.readBytes(count); }
    void sendLines(const QStringList& lines) override {
        // Logged before the bytes leave, so a test that has its reply already finds the request in
        // requests().
        commit();
        fInner.sendLines(lines);
    }
    void sendRaw(const QByteArray& bytes) override {
        commit();
        fInner.sendRaw(bytes);
    }
    bool ok() const override { return fInner.ok(); }
    void commit() {
        if (fRecord)
            std::exchange(fRecord, {})();
    }

private:
    CoopPeer& fInner;
    std::function<void()> fRecord;
};

ShareDiskService::~ShareDiskService() {
    // Handlers capture this, so the service must outlive those still running; the wait gives up
    // after about 10 seconds.
    for (int waited = 0; fActive.load() > 0 && waited < 10000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

CoopHandler ShareDiskService::handler() {
    return [this](CoopPeer& connection) {
        ++fActive;
        const QString command = connection.readLine();
        if (connection.ok()) {
            QStringList lines;
            // Holds references to command and lines, so the log has whatever lines were read by
            // the time of the first reply. serve() therefore reads the whole request before it
            // answers.
            RecordingPeer peer(connection, [this, &command, &lines] {
                QMutexLocker lock(&fMutex);
                fRequests << (QStringList{command} + lines);
            });
            serve(peer, command, lines);
            // Logs an exchange that ended without a reply; after a reply it does nothing.
            peer.commit();
        }
        --fActive;
    };
}

void ShareDiskService::setKindTwo(bool value) {
    QMutexLocker lock(&fMutex);
    fKindTwo = value;
}
void ShareDiskService::addFolder(const ShareDiskFolder& folder) {
    QMutexLocker lock(&fMutex);
    fFolders << folder;
}
void ShareDiskService::addFile(const ShareDiskFile& file) {
    QMutexLocker lock(&fMutex);
    fFiles << file;
}
void ShareDiskService::setDownloadMd5(const QString& md5) {
    QMutexLocker lock(&fMutex);
    fMd5 = md5;
}
void ShareDiskService::refuse(const QString& command, const QString& status) {
    QMutexLocker lock(&fMutex);
    // An empty status lifts the refusal, since serve() takes an empty text as none.
    fRefused.insert(command, status);
}
QList<ShareDiskFolder> ShareDiskService::folders() const {
    QMutexLocker lock(&fMutex);
    return fFolders;
}
QList<ShareDiskFile> ShareDiskService::files() const {
    QMutexLocker lock(&fMutex);
    return fFiles;
}
QList<QStringList> ShareDiskService::requests() const {
    QMutexLocker lock(&fMutex);
    return fRequests;
}
QList<QStringList> ShareDiskService::requestsOf(const QString& command) const {
    QList<QStringList> out;
    // requests() locks and returns a copy, so this method must not hold fMutex itself.
    for (const QStringList& r : requests())
        if (r.value(0) == command)
            out << r;
    return out;
}

// The caller holds fMutex. Folder -1 lists all folders, while a missing "类型" converts to 0 and
// lists folder 0 only. An empty extension or name does not filter: "类型=3@*@扩展名=pdf" gives the
// files of folder 3 whose names end in ".pdf", in that case.
QList<ShareDiskFile> ShareDiskService::listed(const QString& query) const {
    const int folder = queryPart(query, QStringLiteral("类型")).toInt();
    const QString ext = queryPart(query, QStringLiteral("扩展名"));
    const QString name = queryPart(query, QStringLiteral("文件名"));
    QList<ShareDiskFile> out;
    for (const ShareDiskFile& f : fFiles)
        if ((folder == -1 || f.folder == folder) && (ext.isEmpty() || f.name.endsWith(QLatin1Char('.') + ext)) &&
            (name.isEmpty() || f.name.contains(name)))
            out << f;
    return out;
}

void ShareDiskService::serve(CoopPeer& peer, const QString& command, QStringList& lines) {
    // Stops once the client is gone, which leaves lines short; value() then gives empty strings
    // instead of reading past the end. Index 0 is the first line after the command word.
    const auto take = [&](int n) {
        for (int i = 0; i < n && peer.ok(); ++i)
            lines << peer.readLine();
    };
    QMutexLocker lock(&fMutex);
    // Kind two sends one more line with most commands. It is only counted here; the indexes used
    // below are the same for both kinds.
    const int owner = fKindTwo ? 1 : 0;
    const QString refused = fRefused.value(command);
    // Released before the reads, which can wait for seconds and would block the test's calls.
    lock.unlock();
    const auto status = [&](const QStringList& ok) {
        if (!refused.isEmpty())
            peer.sendLines({refused});
        else
            peer.sendLines(ok);
    };
    if (command == QLatin1String("[getsysparams]")) {
        take(4 + owner);
        QStringList reply{QStringLiteral("0")};
        lock.relock();
        reply << QString::number(fFolders.size());
        // Three lines a folder after the status and the count: two folders make 8 lines.
        for (const ShareDiskFolder& f : fFolders)
            reply << QString::number(f.id) << f.name << f.description;
        lock.unlock();
        status(reply);
    } else if (command == QLatin1String("[dirfilepagecount]")) {
        take(4 + owner);
        status({QStringLiteral("0"), QStringLiteral("#2")});
    } else if (command == QLatin1String("[dirgetfile]")) {
        take(5 + owner);
        if (!refused.isEmpty()) {
            peer.sendLines({refused});
            return;
        }
        lock.relock();
        const QList<ShareDiskFile> files = listed(lines.value(2));
        lock.unlock();
        // Built in memory first, because the byte count goes out ahead of the data.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            filer::TWriter w(&buffer);
            w.WriteInteger(files.size());
            // Nine strings a file, the last one empty. The size is in whole KB, rounded down: 1536
            // bytes give "1", 1000 give "0".
            for (const ShareDiskFile& f : files)
                for (const QString& s : {f.id, f.name, QString::number(f.folder), QString::number(f.bytes.size() / 1024),
                                         f.date, f.uploader, f.creator, f.remark, QString()})
                    w.WriteString(s);
        }
        peer.sendLines({QStringLiteral("0"), QString::number(bytes.size())});
        peer.sendRaw(bytes);
    } else if (command == QLatin1String("[diruploadfile]")) {
        take(6 + owner);
        const QString size = peer.readLine();
        lines << size;
        // A size that is not a number converts to 0, so no bytes are read and the next line is
        // taken as the digest.
        const QByteArray bytes = peer.readBytes(size.toLongLong());
        const QString md5 = peer.readLine();
        lines << md5;
        // Checked only after everything was read, so the request is logged in full even when it is
        // turned down. Nothing is stored then.
        if (!refused.isEmpty() || md5 != md5Of(bytes)) {
            peer.sendLines({refused.isEmpty() ? QStringLiteral("1") : refused});
            return;
        }
        lock.relock();
        ShareDiskFile f;
        // Files and folders draw on the same counter: at 5 a new file is "F-5", and a folder added
        // next gets 106.
        f.id = QStringLiteral("F-%1").arg(fNextId++);
        f.name = lines.value(3);
        f.uploader = lines.value(2);
        f.folder = lines.value(4).toInt();
        f.remark = lines.value(5);
        f.bytes = bytes;
        fFiles << f;
        lock.unlock();
        peer.sendLines({QStringLiteral("0"), f.id});
    } else if (command == QLatin1String("[dirdownloadfile]")) {
        take(2);
        lock.relock();
        const ShareDiskFile* found = nullptr;
        for (const ShareDiskFile& f : fFiles)
            if (f.id == lines.value(1))
                found = &f;
        // Copied under the lock, since found points into fFiles, which the test may change once it
        // is released. If an id occurs twice, the last file wins.
        const QByteArray bytes = found ? found->bytes : QByteArray();
        // A digest set by the test replaces the real one, which lets a client meet a download
        // whose digest does not fit its bytes.
        const QString md5 = fMd5.isEmpty() ? md5Of(bytes) : fMd5;
        lock.unlock();
        // An unknown id and a refusal get the same "1"; a known file without content is still
        // sent, with size 0.
        if (!found || !refused.isEmpty()) {
            peer.sendLines({QStringLiteral("1")});
            return;
        }
        peer.sendLines({QStringLiteral("0"), QString::number(bytes.size())});
        peer.sendRaw(bytes);
        peer.sendLines({md5});
    } else if (command == QLatin1String("[deletedirsharefile]")) {
        take(2);
        if (refused.isEmpty()) {
            lock.relock();
            for (int i = 0; i < fFiles.size(); ++i)
                if (fFiles[i].id == lines.value(1))
                    fFiles.removeAt(i--);
            lock.unlock();
        }
        status({QStringLiteral("0")});
    } else if (command == QLatin1String("[addfiledir]")) {
        take(2 + owner);
        lock.relock();
        // Drawn before the refusal is looked at, so a refused request uses up a number as well.
        const int id = 100 + fNextId++;
        if (refused.isEmpty())
            fFolders << ShareDiskFolder{id, lines.value(1), QString()};
        lock.unlock();
        status({QStringLiteral("0"), QString::number(id)});
    } else if (command == QLatin1String("[deletefiledir]")) {
        take(2 + owner);
        if (refused.isEmpty()) {
            lock.relock();
            // Only the folder entry goes; its files stay in fFiles and are still listed under -1.
            for (int i = 0; i < fFolders.size(); ++i)
                if (fFolders[i].id == lines.value(1).toInt())
                    fFolders.removeAt(i--);
            lock.unlock();
        }
        status({QStringLiteral("0")});
    } else if (command == QLatin1String("[Renamefiledir]")) {
        take(3 + owner);
        if (refused.isEmpty()) {
            lock.relock();
            // The new name comes before the id in the request. An unknown id changes nothing and
            // still answers "0".
            for (ShareDiskFolder& f : fFolders)
                if (f.id == lines.value(2).toInt())
                    f.name = lines.value(1);
            lock.unlock();
        }
        status({QStringLiteral("0")});
    }
}

}  // namespace qv::testing
