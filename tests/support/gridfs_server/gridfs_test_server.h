#pragma once
// A small server of the document database's wire protocol on 127.0.0.1 for the GridFS store
// tests: it answers the handshake (hello, isMaster, ping, buildInfo) and the commands the
// driver's bucket API sends (find, getMore, insert, delete, createIndexes, listIndexes,
// killCursors, endSessions) from collections kept in memory, so that the store's adapter and
// the wire are both exercised. Faults can be injected: refuse every connection (accept and
// close at once), or drop the connection half-way through the reply to a command.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::testing {

class GridFsTestServer {
public:
    GridFsTestServer();
    ~GridFsTestServer();
    GridFsTestServer(const GridFsTestServer&) = delete;
    GridFsTestServer& operator=(const GridFsTestServer&) = delete;

    int port() const { return port_; }
    QString host() const { return QStringLiteral("127.0.0.1"); }

    // Every new connection is closed as soon as it is accepted.
    void setRefuseConnections(bool value) { refuse_ = value; }
    // Replies to the command (its name, and the collection it names when not empty) are cut
    // after half their bytes and the connection is closed; a write cut so is not applied.
    // An empty command clears the fault.
    void setDropReply(const QString& command, const QString& collection = {});

    // The raw BSON documents of a collection ("nrvyun.yolv.files").
    QList<QByteArray> documents(const QString& collection) const;
    // The filenames in a bucket's files collection, in insertion order.
    QStringList fileNames(const QString& database, const QString& bucket) const;
    // The command names received, in order (handshakes included).
    QStringList commands() const;

private:
    void run();
    void serve(int fd);
    QByteArray handle(const QByteArray& message, bool& drop);
    QByteArray runCommand(const QByteArray& command, const QString& database,
                          const QHash<QString, QList<QByteArray>>& sequences, bool& drop);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> refuse_{false};
    std::thread thread_;
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    QString dropCommand_;
    QString dropCollection_;
    QHash<QString, QList<QByteArray>> collections_;
    QStringList commands_;
    int nextRequestId_ = 1;
};

}  // namespace qv::testing
