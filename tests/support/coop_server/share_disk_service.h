#pragma once
// An in-memory enterprise shared disk for the collaboration test server: folders, files with
// their bytes, pages of listings in the filer value encoding, uploads, downloads with their
// MD5 line, deletes and the folder administration. Every request's lines are kept.

#include "tests/support/coop_server/coop_test_server.h"

#include <QByteArray>
#include <atomic>
#include <QList>
#include <QMutex>
#include <QHash>
#include <QString>
#include <QStringList>

namespace qv::testing {

struct ShareDiskFolder {
    int id = 0;
    QString name, description;
};

struct ShareDiskFile {
    QString id, name, uploader, creator, date;
    int folder = 0;
    QByteArray bytes;
    QString remark;
};

class ShareDiskService {
public:
    ShareDiskService() = default;
    // Waits for a request the server thread still serves: the client has its reply by then,
    // so a test may end while the handler finishes.
    ~ShareDiskService();
    ShareDiskService(const ShareDiskService&) = delete;
    ShareDiskService& operator=(const ShareDiskService&) = delete;

    // A request is recorded before its first reply line goes out.
    CoopHandler handler();

    // Personal-cloud users send the owner line with listings, uploads and folder requests.
    void setKindTwo(bool value);
    void addFolder(const ShareDiskFolder& folder);
    void addFile(const ShareDiskFile& file);
    // The MD5 line downloads send instead of the bytes' own.
    void setDownloadMd5(const QString& md5);
    // Every command's reply status instead of "0" (the command word as key).
    void refuse(const QString& command, const QString& status);

    QList<ShareDiskFolder> folders() const;
    QList<ShareDiskFile> files() const;
    // The command word and the lines of each request, in order.
    QList<QStringList> requests() const;
    QList<QStringList> requestsOf(const QString& command) const;

private:
    void serve(CoopPeer& peer, const QString& command, QStringList& lines);
    QList<ShareDiskFile> listed(const QString& query) const;

    mutable QMutex fMutex;
    bool fKindTwo = false;
    QList<ShareDiskFolder> fFolders;
    QList<ShareDiskFile> fFiles;
    QString fMd5;
    QHash<QString, QString> fRefused;
    QList<QStringList> fRequests;
    int fNextId = 1;
    std::atomic<int> fActive{0};
};

}  // namespace qv::testing
