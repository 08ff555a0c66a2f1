#pragma once
// An in-memory cloud-project service for the collaboration test server: connections are
// dispatched by their command word to handlers that keep projects as they were uploaded
// (their header and every element the walk announced, with the store keys of the streams).
// Faults are switched per request; commands it does not know end the connection.

#include "tests/support/coop_server/coop_test_server.h"

#include <QList>
#include <QMutex>
#include <QString>

namespace qv::testing {

struct UploadedElement {
    bool storage = false;
    QString id, parentId, name, md5, key;
    qint64 size = 0;
};

struct CloudProject {
    QString id, login, space, software, name, remark, attributes;
    int dataVersion = 0;
    qint64 fileSize = 0;
    QList<UploadedElement> elements;
    bool complete = false;  // the walk ended with its final "0"
};

class CloudProjectService {
public:
    // The handler to give the test server (setDefaultHandler or addConnection).
    CoopHandler handler();

    QList<CloudProject> projects() const;
    QStringList commands() const;

    // Faults of "[SaveProjectFileToSvr]": the two answers and the final reply.
    void setUploadAnswers(const QString& count, const QString& rights);
    void setUploadFinalReply(const QString& reply);

private:
    void serveUpload(CoopPeer& peer);
    void serveManager(CoopPeer& peer);

    mutable QMutex fMutex;
    QList<CloudProject> fProjects;
    QStringList fCommands;
    QString fCountAnswer = QStringLiteral("-1");
    QString fRightsAnswer = QStringLiteral("-1");
    QString fFinalReply = QStringLiteral("0");
};

}  // namespace qv::testing
