#include "tests/support/coop_server/cloud_project_service.h"

#include <QMutexLocker>

namespace qv::testing {

CoopHandler CloudProjectService::handler() {
    return [this](CoopPeer& peer) {
        const QString command = peer.readLine();
        if (!peer.ok())
            return;
        {
            QMutexLocker lock(&fMutex);
            fCommands << command;
        }
        if (command == QLatin1String("[SaveProjectFileToSvr]"))
            serveUpload(peer);
        else if (command == QLatin1String("[getprojectmanager]"))
            serveManager(peer);
    };
}

QList<CloudProject> CloudProjectService::projects() const {
    QMutexLocker lock(&fMutex);
    return fProjects;
}

QStringList CloudProjectService::commands() const {
    QMutexLocker lock(&fMutex);
    return fCommands;
}

void CloudProjectService::setUploadAnswers(const QString& count, const QString& rights) {
    QMutexLocker lock(&fMutex);
    fCountAnswer = count;
    fRightsAnswer = rights;
}

void CloudProjectService::setUploadFinalReply(const QString& reply) {
    QMutexLocker lock(&fMutex);
    fFinalReply = reply;
}

void CloudProjectService::serveManager(CoopPeer& peer) {
    peer.readLine();  // "36"
    const QString id = peer.readLine();
    if (!peer.ok())
        return;
    QString manager;
    {
        QMutexLocker lock(&fMutex);
        for (const CloudProject& p : fProjects)
            if (p.id == id && p.complete)
                manager = p.login;
    }
    if (manager.isEmpty())
        peer.sendLines({QStringLiteral("1")});
    else
        peer.sendLines({QStringLiteral("0"), manager, QString()});
}

void CloudProjectService::serveUpload(CoopPeer& peer) {
    const QStringList header = peer.readLine().split(QStringLiteral("@*@"));
    if (!peer.ok() || header.size() != 10 || header[0] != QLatin1String("36"))
        return;
    CloudProject p;
    p.login = header[1];
    p.space = header[2];
    p.software = header[3];
    p.id = header[4];
    p.name = header[5];
    p.dataVersion = header[6].toInt();
    p.fileSize = header[7].toLongLong();
    p.remark = header[8];
    p.attributes = header[9];
    QString count, rights, finalReply;
    {
        QMutexLocker lock(&fMutex);
        count = fCountAnswer;
        rights = fRightsAnswer;
        finalReply = fFinalReply;
    }
    peer.sendLines({count});
    if (count == QLatin1String("0"))
        return;
    peer.sendLines({rights});
    if (rights == QLatin1String("0"))
        return;
    const auto keep = [&] {
        QMutexLocker lock(&fMutex);
        fProjects << p;
    };
    for (;;) {
        const QString line = peer.readLine();
        if (!peer.ok()) {
            keep();
            return;
        }
        if (line == QLatin1String("0"))
            break;
        const QStringList f = line.split(QStringLiteral("@*@"));
        if (f.size() < 6 || f[0] != QLatin1String("-1")) {
            keep();
            return;
        }
        UploadedElement e;
        e.storage = f[1] == QLatin1String("0");
        e.id = f[2];
        e.parentId = f[3];
        e.name = f[4];
        e.size = f[5].toLongLong();
        if (!e.storage) {
            e.md5 = f.value(6);
            e.key = peer.readLine();
            if (!peer.ok()) {
                p.elements << e;
                keep();
                return;
            }
        }
        p.elements << e;
    }
    p.complete = finalReply == QLatin1String("0");
    keep();
    peer.sendLines({finalReply});
}

}  // namespace qv::testing
