#pragma once
// An in-memory cloud-project service for the collaboration test server: connections are
// dispatched by their command word to handlers that keep projects as they were uploaded
// (their header and every element the walk announced, with the store keys of the streams).
// Faults are switched per request; commands it does not know end the connection.

#include "tests/support/coop_server/coop_test_server.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <functional>

namespace qv::testing {

struct UploadedElement {
    bool storage = false;
    QString id, parentId, name, md5, key;
    qint64 size = 0;
};

// One node package of a "[savestructnodestosvr]" exchange, as announced.
struct SubmittedElement {
    QString kind, attach, name, key, md5;
    qint64 size = 0;
    QString storage;  // the enclosing storage of the package (empty at the top)
};
struct SubmittedNode {
    QString projectId, nodeId, editor, note, assignee;
    QList<SubmittedElement> elements;
};

struct CloudProject {
    QString id, login, space, software, name, remark, attributes;
    int dataVersion = 0;
    qint64 fileSize = 0;
    QList<UploadedElement> elements;
    bool complete = false;  // the walk ended with its final "0"
    // Kept by the service beside the upload.
    int version = 1;        // the modification version the list shows
    int versionFloor = 0;   // the floor "[getprojectversion]" reports
    bool deleted = false;
    QString manager;        // the account id shown as "管理员"
    QString modified = QStringLiteral("2026-12-17 10:00:00");
    QList<SubmittedNode> submits;  // node packages that went through
    int structureSubmits = 0;      // "[changeprojectstructtosvr]" that went through
};

class CloudProjectService {
public:
    // The handler to give the test server (setDefaultHandler or addConnection).
    CoopHandler handler();

    QList<CloudProject> projects() const;
    QStringList commands() const;

    // A project as the server lists it, without an upload.
    void addProject(const CloudProject& project);
    CloudProject* find(const QString& id);  // under no lock: for the test's own thread only
    void setDeleted(const QString& id, bool deleted);
    void setVersion(const QString& id, int version, int floor);

    // The user kind the list requests come from: kind 2 sends four more lines.
    void setKindTwo(bool value);
    // The lines each list request received after its command word, the latest last.
    QList<QStringList> listRequests() const;

    // The file store behind the service: the objects of the uploads (bucket "yolv").
    std::function<QByteArray(const QString& key)> FetchObject;
    std::function<void(const QString& key, const QByteArray& bytes)> PutObject;
    // The collaboration record of a node storage of a download (stream form).
    std::function<QByteArray(const CloudProject& project, const UploadedElement& storage)> RecordFor;

    // "[Batchbillgroupprice]": played by the test on the connection (after the command word).
    std::function<void(CoopPeer& peer)> BatchBillGroupPrice;
    // "[getprojectcomments]": the comment document sent (none while empty); set before use.
    QString CommentsXml;

    // "[getuserprojectpower]": the item of a node, "=2" unless set ("=1", "=0", ...).
    void setRights(const QString& nodeId, const QString& suffix);

    // "[openproject]": the reply code ("0" goes on).
    void setOpenCode(const QString& code);
    // The version log "[getbudgetfilelog]" sends for a project (an XML document).
    void setHistory(const QString& id, const QByteArray& xml);

    // Faults of "[SaveProjectFileToSvr]": the two answers and the final reply.
    void setUploadAnswers(const QString& count, const QString& rights);
    void setUploadFinalReply(const QString& reply);

    // "[savestructnodestosvr]": the reply after "[@*@begin]" ("13": another submit runs).
    void setSubmitBeginReply(const QString& reply);
    // The notes and the raw lines of the structure submits.
    QList<QStringList> structureLines() const;

private:
    void serveSubmitNodes(CoopPeer& peer);
    void serveChangeStructure(CoopPeer& peer);
    static void takeSubmittedNode(CloudProject& p, const SubmittedNode& node);
    void serveProjectVer(CoopPeer& peer);
    void serveUpload(CoopPeer& peer);
    void serveManager(CoopPeer& peer);
    void serveCount(CoopPeer& peer);
    void servePage(CoopPeer& peer);
    void serveDelete(CoopPeer& peer);
    void serveVersion(CoopPeer& peer);
    void serveOpen(CoopPeer& peer);
    void serveLogAndJoint(CoopPeer& peer);
    void serveDynamicInfo(CoopPeer& peer);
    void serveExists(CoopPeer& peer);
    void servePower(CoopPeer& peer);
    void serveNodes(CoopPeer& peer);
    QList<CloudProject> listed(const QString& owner, const QString& search, bool deleted) const;
    using ChildIndex = QHash<QString, QList<const UploadedElement*>>;
    void sendTree(QByteArray& out, CoopPeer& peer, const CloudProject& p, const ChildIndex& children,
                  const QString& parentId);

    mutable QMutex fMutex;
    QList<CloudProject> fProjects;
    QStringList fCommands;
    QString fCountAnswer = QStringLiteral("-1");
    QString fRightsAnswer = QStringLiteral("-1");
    QString fFinalReply = QStringLiteral("0");
    QString fOpenCode = QStringLiteral("0");
    QHash<QString, QByteArray> fHistory;
    bool fKindTwo = false;
    QHash<QString, QString> fRights;
    QList<QStringList> fListRequests;
    QString fBeginReply = QStringLiteral("0");
    QList<QStringList> fStructureLines;
};

}  // namespace qv::testing
