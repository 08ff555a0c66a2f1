#include "tests/support/coop_server/cloud_project_service.h"

#include "platform/text/codepage.h"

#include <QCryptographicHash>
#include <QMutexLocker>
#include <QUuid>

#include <algorithm>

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
        else if (command == QLatin1String("[project_countbyparam]"))
            serveCount(peer);
        else if (command == QLatin1String("[openprojectbyparam]"))
            servePage(peer);
        else if (command == QLatin1String("[setdelprojectfile]"))
            serveDelete(peer);
        else if (command == QLatin1String("[getprojectversion]"))
            serveVersion(peer);
        else if (command == QLatin1String("[openproject]"))
            serveOpen(peer);
        else if (command == QLatin1String("[getbudgetfilelog]")) {
            peer.readLine();  // "36"
            const QString id = peer.readLine();
            QMutexLocker lock(&fMutex);
            const QByteArray xml = fHistory.value(id);
            lock.unlock();
            peer.sendLines({QString::number(xml.size())});
            peer.sendRaw(xml);
        } else if (command == QLatin1String("[bsc_getlogandjoint]"))
            serveLogAndJoint(peer);
        else if (command == QLatin1String("[projectexist]"))
            serveExists(peer);
        else if (command == QLatin1String("[getuserprojectpower]"))
            servePower(peer);
        else if (command == QLatin1String("[loadstructnodesfromsvr]"))
            serveNodes(peer);
        else if (command == QLatin1String("[Batchbillgroupprice]") && BatchBillGroupPrice)
            BatchBillGroupPrice(peer);
        else if (command == QLatin1String("[getprojectdynamicinfo]"))
            serveDynamicInfo(peer);
        else if (command == QLatin1String("[savestructnodestosvr]"))
            serveSubmitNodes(peer);
        else if (command == QLatin1String("[changeprojectstructtosvr]"))
            serveChangeStructure(peer);
        else if (command == QLatin1String("[getbudgetuser]")) {
            peer.readLine();  // "36"
            peer.readLine();
            peer.sendLines({QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("zhang"), QStringLiteral("张三"),
                            QString(), QString(), QStringLiteral("li"), QStringLiteral("李四"), QString(), QString()});
        } else if (command == QLatin1String("[GetprojectVer]"))
            serveProjectVer(peer);
        else if (command == QLatin1String("[getprojectcomments]")) {
            peer.readLine();
            if (CommentsXml.isEmpty()) {
                peer.sendLines({QStringLiteral("0")});  // no comments
            } else {
                const QByteArray bytes = qv::text::toCp936(CommentsXml);
                peer.sendLines({QString::number(bytes.size())});
                peer.sendRaw(bytes);
            }
        }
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

namespace {

QString md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toUpper();
}

QString xmlText(QString t) {
    return t.replace('&', QStringLiteral("&amp;")).replace('"', QStringLiteral("&quot;")).replace('<', QStringLiteral("&lt;"));
}

bool bearsRecord(const QString& name) {
    if (name == QLatin1String("root"))
        return true;
    bool number = false;
    name.mid(1).toInt(&number);
    return name.startsWith('u') && name.size() > 1 && number;
}

}  // namespace

void CloudProjectService::addProject(const CloudProject& project) {
    QMutexLocker lock(&fMutex);
    fProjects << project;
}

CloudProject* CloudProjectService::find(const QString& id) {
    for (CloudProject& p : fProjects)
        if (p.id == id)
            return &p;
    return nullptr;
}

void CloudProjectService::setDeleted(const QString& id, bool deleted) {
    QMutexLocker lock(&fMutex);
    if (CloudProject* p = find(id))
        p->deleted = deleted;
}

void CloudProjectService::setVersion(const QString& id, int version, int floor) {
    QMutexLocker lock(&fMutex);
    if (CloudProject* p = find(id)) {
        p->version = version;
        p->versionFloor = floor;
    }
}

void CloudProjectService::setKindTwo(bool value) {
    QMutexLocker lock(&fMutex);
    fKindTwo = value;
}

QList<QStringList> CloudProjectService::listRequests() const {
    QMutexLocker lock(&fMutex);
    return fListRequests;
}

void CloudProjectService::setHistory(const QString& id, const QByteArray& xml) {
    QMutexLocker lock(&fMutex);
    fHistory.insert(id, xml);
}

void CloudProjectService::setOpenCode(const QString& code) {
    QMutexLocker lock(&fMutex);
    fOpenCode = code;
}

QList<CloudProject> CloudProjectService::listed(const QString& owner, const QString& search, bool deleted) const {
    QList<CloudProject> out;
    for (const CloudProject& p : fProjects)
        if (p.complete && p.deleted == deleted && (owner.isEmpty() || p.login == owner) &&
            (search.isEmpty() || p.name.contains(search)))
            out << p;
    return out;
}

void CloudProjectService::serveCount(CoopPeer& peer) {
    QStringList lines;
    bool kindTwo;
    {
        QMutexLocker lock(&fMutex);
        kindTwo = fKindTwo;
    }
    const int n = kindTwo ? 8 : 4;
    for (int i = 0; i < n && peer.ok(); ++i)
        lines << peer.readLine();
    if (!peer.ok())
        return;
    QMutexLocker lock(&fMutex);
    fListRequests << lines;
    const int count = int(listed(lines[1], lines[2], lines[3] == QLatin1String("-1")).size());
    lock.unlock();
    peer.sendLines({QStringLiteral("#%1").arg((count + 19) / 20)});
}

void CloudProjectService::servePage(CoopPeer& peer) {
    QStringList lines;
    bool kindTwo;
    {
        QMutexLocker lock(&fMutex);
        kindTwo = fKindTwo;
    }
    const int n = kindTwo ? 7 : 3;
    for (int i = 0; i < n && peer.ok(); ++i)
        lines << peer.readLine();
    if (!peer.ok())
        return;
    const QStringList f = lines[1].split(QStringLiteral("@*@"));
    QMutexLocker lock(&fMutex);
    fListRequests << lines;
    const QList<CloudProject> all = listed(f.value(0), f.value(1), lines[2] == QLatin1String("-1"));
    lock.unlock();
    const int page = qMax(1, f.value(2).toInt());
    const QList<CloudProject> rows = all.mid((page - 1) * 20, 20);
    QStringList out{QStringLiteral("#%1").arg(rows.size())};
    for (const CloudProject& p : rows)
        out << p.id << p.name << p.manager << p.modified << QString::number(p.version) << QString::number(p.fileSize)
            << p.remark << p.software << QString();
    peer.sendLines(out);
}

void CloudProjectService::serveDelete(CoopPeer& peer) {
    peer.readLine();
    const QString id = peer.readLine();
    const QString flag = peer.readLine();
    if (!peer.ok())
        return;
    QMutexLocker lock(&fMutex);
    CloudProject* p = find(id);
    if (p)
        p->deleted = flag == QLatin1String("-1");
    lock.unlock();
    peer.sendLines({p ? QStringLiteral("0") : QStringLiteral("1")});
}

void CloudProjectService::serveVersion(CoopPeer& peer) {
    peer.readLine();
    const QString id = peer.readLine();
    if (!peer.ok())
        return;
    QMutexLocker lock(&fMutex);
    const CloudProject* p = find(id);
    QString key;
    int floor = 0;
    if (p) {
        floor = p->versionFloor;
        for (const UploadedElement& e : p->elements)
            if (!e.storage && e.name == QLatin1String("a") && e.parentId == QLatin1String("00000000-0000-0000-0000-000000000000"))
                key = e.key;
    }
    lock.unlock();
    if (key.isEmpty() || !FetchObject) {
        peer.sendLines({QStringLiteral("1")});
        return;
    }
    const QByteArray record = FetchObject(key);
    peer.sendLines({QStringLiteral("0"), QString::number(record.size())});
    peer.sendRaw(record);
    peer.sendLines({md5Of(record), QString::number(floor)});
}

// The reply is gathered and goes out in large sends: the bytes are those of a line-by-line
// reply, without a system call per line.
void CloudProjectService::sendTree(QByteArray& out, CoopPeer& peer, const CloudProject& p,
                                   const ChildIndex& index, const QString& parentId) {
    const auto line = [&](const QString& l) {
        out += qv::text::toCp936(l);
        out += "\r\n";
    };
    const auto flush = [&] {
        if (out.size() >= 256 * 1024) {
            peer.sendRaw(out);
            out.clear();
        }
    };
    const QList<const UploadedElement*> children = index.value(parentId);
    line(QString::number(children.size()));
    for (const UploadedElement* e : children) {
        line(QStringLiteral("%1@*@%2@*@%3").arg(e->storage ? 0 : 1).arg(e->name).arg(e->size));
        if (!e->storage) {
            line(e->key);
            line(e->md5);
            flush();
            continue;
        }
        if (bearsRecord(e->name)) {
            const QByteArray record = RecordFor ? RecordFor(p, *e) : QByteArray();
            line(QString::number(record.size()));
            out += record;
        }
        flush();
        sendTree(out, peer, p, index, e->id);
    }
}

void CloudProjectService::serveOpen(CoopPeer& peer) {
    peer.readLine();
    const QStringList f = peer.readLine().split(QStringLiteral("@*@"));
    peer.readLine();  // the open flag
    if (!peer.ok())
        return;
    QMutexLocker lock(&fMutex);
    const CloudProject* found = find(f.value(0));
    const CloudProject p = found ? *found : CloudProject{};
    const QString code = found ? fOpenCode : QStringLiteral("4");
    lock.unlock();
    peer.sendLines({QStringLiteral("-1"), code});
    if (code != QLatin1String("0"))
        return;
    if (peer.readLine() != QLatin1String("0") || !peer.ok())
        return;
    ChildIndex children;
    for (const UploadedElement& e : p.elements)
        children[e.parentId] << &e;
    QByteArray out = qv::text::toCp936(QString::number(p.elements.size())) + "\r\n";
    sendTree(out, peer, p, children, QStringLiteral("00000000-0000-0000-0000-000000000000"));
    peer.sendRaw(out);
}

void CloudProjectService::serveLogAndJoint(CoopPeer& peer) {
    const QStringList f = peer.readLine().split(QStringLiteral("@*@"));
    if (!peer.ok() || f.size() < 5)
        return;
    QMutexLocker lock(&fMutex);
    const CloudProject* found = find(f[1]);
    const CloudProject p = found ? *found : CloudProject{};
    lock.unlock();
    if (!found || !PutObject) {
        peer.sendLines({QStringLiteral("-1"), QStringLiteral("4")});
        return;
    }
    // The structure description in the store, the editors of every node in the reply.
    std::function<QString(const QString&)> tree = [&](const QString& parent) {
        QString out;
        for (const UploadedElement& e : p.elements) {
            if (e.parentId != parent)
                continue;
            out += QStringLiteral("<e bfn_code=\"%1\" bfn_style=\"%2\"").arg(xmlText(e.name)).arg(e.storage ? 0 : 1);
            if (e.storage)
                out += QStringLiteral(" bfn_nodeguid=\"%1\" bfn_version=\"%2\">").arg(e.id).arg(p.version) + tree(e.id) +
                       QStringLiteral("</e>");
            else
                out += QStringLiteral(" filename=\"%1\"/>").arg(e.key);
        }
        return out;
    };
    const QString structure = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?><struct rowcount=\"%1\">")
                                  .arg(p.elements.size()) +
                              tree(QStringLiteral("00000000-0000-0000-0000-000000000000")) + QStringLiteral("</struct>");
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    PutObject(key, text::toCp936(structure));
    QString log = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?><log createLoginname=\"%1\" "
                                 "createusername=\"%1\" buf_guid=\"%2\">")
                      .arg(xmlText(p.login), p.id);
    for (const UploadedElement& e : p.elements)
        if (e.storage && bearsRecord(e.name))
            log += QStringLiteral("<node bfn_nodeguid=\"%1\"><editor bfn_user=\"%2\" buu_username=\"%2\" "
                                  "bfp_success=\"0\" bfp_successdate=\"\"/></node>")
                       .arg(e.id, xmlText(p.login));
    log += QStringLiteral("</log>");
    const QByteArray bytes = text::toCp936(log);
    peer.sendLines({QStringLiteral("-1"), QStringLiteral("0"), key, QString::number(bytes.size())});
    peer.sendRaw(bytes);
}

void CloudProjectService::serveExists(CoopPeer& peer) {
    peer.readLine();
    const QString id = peer.readLine();
    if (!peer.ok())
        return;
    QMutexLocker lock(&fMutex);
    const CloudProject* p = find(id);
    const bool known = p && !p->deleted;
    const int version = p ? p->version : 0;
    lock.unlock();
    if (!known)
        peer.sendLines({QStringLiteral("1")});
    else
        peer.sendLines({QStringLiteral("0"), QStringLiteral("1"), QString::number(version), QStringLiteral("0")});
}

void CloudProjectService::servePower(CoopPeer& peer) {
    peer.readLine();
    const QString id = peer.readLine();
    peer.readLine();  // the login name
    if (!peer.ok())
        return;
    QMutexLocker lock(&fMutex);
    const CloudProject* p = find(id);
    if (!p) {
        lock.unlock();
        peer.sendLines({QStringLiteral("9")});
        return;
    }
    QStringList items;
    for (const UploadedElement& e : p->elements)
        if (e.storage && bearsRecord(e.name))
            items << e.id + (fRights.contains(e.id) ? fRights.value(e.id) : QStringLiteral("=2"));
    lock.unlock();
    peer.sendLines({QStringLiteral("0"), items.join(QStringLiteral("@*@"))});
}

void CloudProjectService::setRights(const QString& nodeId, const QString& suffix) {
    QMutexLocker lock(&fMutex);
    fRights.insert(nodeId, suffix);
}

void CloudProjectService::serveNodes(CoopPeer& peer) {
    peer.readLine();  // "36"
    for (;;) {
        const QString line = peer.readLine();
        if (!peer.ok() || line == QLatin1String("[@*@end]"))
            return;
        if (line != QLatin1String("[@*@begin]"))
            return;
        const QStringList f = peer.readLine().split(QStringLiteral("@*@"));
        QMutexLocker lock(&fMutex);
        const CloudProject* p = find(f.value(0));
        const int version = p ? p->version : -1;
        lock.unlock();
        peer.sendLines({QString::number(version)});
        if (peer.readLine() != QLatin1String("[@*@continue]"))
            continue;
        // Packages are not kept here: the node is refused with a code.
        peer.readLine();
        peer.sendLines({QStringLiteral("4")});
    }
}

void CloudProjectService::serveDynamicInfo(CoopPeer& peer) {
    const QStringList f = peer.readLine().split(QStringLiteral("@*@"));
    if (!peer.ok())
        return;
    QMutexLocker lock(&fMutex);
    const CloudProject* p = find(f.value(2));
    const int version = p ? p->version : 0;
    lock.unlock();
    peer.sendLines({QString::number(version)});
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
    p.manager = p.login;
    keep();
    peer.sendLines({finalReply});
}

void CloudProjectService::setSubmitBeginReply(const QString& reply) {
    QMutexLocker lock(&fMutex);
    fBeginReply = reply;
}

QList<QStringList> CloudProjectService::structureLines() const {
    QMutexLocker lock(&fMutex);
    return fStructureLines;
}

void CloudProjectService::serveProjectVer(CoopPeer& peer) {
    peer.readLine();  // "36"
    const QString id = peer.readLine();
    if (!peer.ok())
        return;
    QMutexLocker lock(&fMutex);
    const CloudProject* p = find(id);
    const int version = p ? p->dataVersion : 0;
    lock.unlock();
    peer.sendLines({QStringLiteral("0"), QString::number(version)});
}

void CloudProjectService::serveSubmitNodes(CoopPeer& peer) {
    const QStringList header = peer.readLine().split(QStringLiteral("@*@"));
    if (!peer.ok() || header.value(0) != QLatin1String("36"))
        return;
    for (;;) {
        const QString line = peer.readLine();
        if (!peer.ok() || line == QLatin1String("[@*@end]"))
            return;
        if (line != QLatin1String("[@*@begin]"))
            return;
        QString begin;
        {
            QMutexLocker lock(&fMutex);
            begin = fBeginReply;
        }
        peer.sendLines({begin});
        if (begin == QLatin1String("13")) {
            peer.readLine();  // "[@*@end]"
            return;
        }
        const QStringList f = peer.readLine().split(QStringLiteral("@*@"));
        if (!peer.ok())
            return;
        SubmittedNode node;
        node.projectId = f.value(0);
        node.nodeId = f.value(1);
        node.editor = f.value(2);
        node.note = header.value(2);
        QMutexLocker lock(&fMutex);
        CloudProject* p = find(node.projectId);
        lock.unlock();
        if (!p) {
            peer.sendLines({QStringLiteral("4")});
            continue;
        }
        peer.sendLines({QStringLiteral("0")});
        for (;;) {
            const QString e = peer.readLine();
            if (!peer.ok())
                return;  // a walk that stopped keeps nothing
            if (e == QLatin1String("0"))
                break;
            const QStringList ef = e.split(QStringLiteral("@*@"));
            SubmittedElement se;
            se.kind = ef.value(1);
            se.attach = ef.value(2);
            se.name = ef.value(3);
            se.size = ef.value(4).toLongLong();
            se.key = peer.readLine();
            se.md5 = peer.readLine();
            node.elements << se;
        }
        lock.relock();
        p = find(node.projectId);
        const int version = p ? ++p->version : 0;
        lock.unlock();
        peer.sendLines({QString::number(version), QString::number(version)});
        node.assignee = peer.readLine();
        peer.sendLines({QStringLiteral("2")});
        lock.relock();
        if ((p = find(node.projectId))) {
            p->submits << node;
            takeSubmittedNode(*p, node);
        }
        lock.unlock();
    }
}

// As a server does, the node's streams in the project replace those it had, so a later whole
// download brings them; its child storages stay. A root package (streams of its own names at
// the top and inside storages) is kept only as a submit.
void CloudProjectService::takeSubmittedNode(CloudProject& p, const SubmittedNode& node) {
    const auto at = std::find_if(p.elements.begin(), p.elements.end(), [&](const UploadedElement& e) {
        return e.storage && e.id == node.nodeId && e.name != QLatin1String("root");
    });
    if (at == p.elements.end())
        return;
    const QString storage = at->id;
    p.elements.removeIf([&](const UploadedElement& e) { return !e.storage && e.parentId == storage; });
    for (const SubmittedElement& se : node.elements) {
        UploadedElement e;
        e.id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        e.parentId = storage;
        e.name = se.name;
        e.size = se.size;
        e.key = se.key;
        e.md5 = se.md5;
        p.elements << e;
    }
}

void CloudProjectService::serveChangeStructure(CoopPeer& peer) {
    const QStringList header = peer.readLine().split(QStringLiteral("@*@"));
    if (!peer.ok() || header.value(0) != QLatin1String("36"))
        return;
    QStringList lines{header.join(QStringLiteral("@*@"))};
    QList<UploadedElement> elements;
    for (;;) {
        const QString line = peer.readLine();
        if (!peer.ok())
            return;
        if (line == QLatin1String("0"))
            break;
        lines << line;
        const QStringList f = line.split(QStringLiteral("@*@"));
        UploadedElement e;
        e.storage = f.value(1) == QLatin1String("0");
        e.id = f.value(2);
        e.parentId = f.value(3);
        e.name = f.value(4);
        e.size = f.value(5).toLongLong();
        if (!e.storage) {
            e.md5 = f.value(8);
            e.key = peer.readLine();
            if (!peer.ok() || e.key.isEmpty())
                return;
        }
        elements << e;
    }
    QMutexLocker lock(&fMutex);
    fStructureLines << lines;
    CloudProject* p = find(header.value(3));
    if (!p) {
        lock.unlock();
        peer.sendLines({QStringLiteral("1")});
        return;
    }
    p->elements = elements;
    p->structureSubmits++;
    const int version = ++p->version;
    lock.unlock();
    peer.sendLines({QStringLiteral("0"), QString::number(version)});
}

}  // namespace qv::testing
