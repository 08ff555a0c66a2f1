/*
 * Sends a saved project file to the collaboration server element by element, then writes the
 * resulting ids into the local file. RunCoopUpload checks the version record, UploadProjectFile
 * holds the exchange, and TUploadWalker goes through the compound file depth first, queueing a
 * line per element while workers hash and store the streams. The ids of structure storages are
 * collected by path in TUploadedProject, and StampUploadedProject finds them again through
 * StructNodeStoragePath, so both sides must spell paths alike. The compound file has to be closed
 * before stamping loads and saves the same path.
 */
#include "cloud/projects/coop_upload_walk.h"

#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/message_boxes.h"
#include "cloud/budget_tcp_client.h"
#include "cloud/cloud_file_store.h"
#include "cloud/cloud_store_transfers.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <deque>
#include <future>
#include <memory>

namespace qv::cloud {

namespace {

// The file's root storage has no line of its own, so its direct elements name this as their
// parent.
const QString kRootParent = QStringLiteral("00000000-0000-0000-0000-000000000000");

// Decides by name alone, at whatever depth: "root" and "u12" match, "u" and "u1a" do not.
bool bearsRecord(const QString& name) {
    static const QRegularExpression unit(QStringLiteral("^u[0-9]+$"));
    return name == QLatin1String("root") || unit.match(name).hasMatch();
}

QString joinPath(const QString& parent, const QString& name) {
    return parent.isEmpty() ? name : parent + QLatin1Char('/') + name;
}

// The lines go out in the walk's order: a storage's line, a stream's line and, once its
// content is in the file store, its key. Each stream is read once; its hash and its store
// transfer run on a worker while the walk reads the next few, and only a bounded number of
// them (and of their bytes) wait at any time.
class TUploadWalker {
public:
    // Only references are kept, so the connection, the result and the progress object must outlive
    // the walker.
    TUploadWalker(TCoopConnection& c, TUploadedProject& out, const TUploadProgress& progress)
        : fC(c), fOut(out), fProgress(progress) {}

    void step() {
        if (fProgress.Step)
            fProgress.Step();
    }

    // Records the id under the path that StructNodeStoragePath builds later, such as "root/u2";
    // other storages are sent but not remembered.
    void noteStorage(const QString& path, const QString& name, const QString& id) {
        if (!bearsRecord(name))
            return;
        fOut.IdList << id;
        fOut.IdsByPath.insert(path, id);
    }

    // The leading true says that another element follows, and "0" marks a storage where a stream
    // has "1". The line is queued rather than sent at once, because streams ahead of it may still
    // be in transfer and the order must hold.
    bool sendStorageLine(const QString& id, const QString& parentId, const QString& name) {
        TPending p;
        p.Line = QStringList{CoopBoolText(true), QStringLiteral("0"), id, parentId, name, QStringLiteral("0")}
                     .join(CoopFieldSeparator);
        fPending.push_back(std::move(p));
        return sendDue(kMaxPending, kMaxPendingBytes);
    }

    // One stream: its line, its content into the store, the key. False ends the exchange.
    bool sendStream(cfb::Storage& storage, const cfb::ElementInfo& e, const QString& parentId) {
        std::optional<QByteArray> bytes = storage.readStream(e.name);
        TPending p;
        if (!bytes) {
            // Everything before it goes out first, then the exchange ends here.
            p.Unreadable = true;
            // This entry is the last in the queue, so the full drain below reaches it only after
            // all earlier lines went out.
            fPending.push_back(std::move(p));
            sendDue(0, 0);
            return false;
        }
        // The line names the stream's MD5: the worker that puts the stream hashes it first,
        // and the line goes out once the worker is done.
        p.Line = QStringList{CoopBoolText(true), QStringLiteral("1"), rtl::NewGuidString(), parentId, e.name,
                             QString::number(bytes->size())}
                     .join(CoopFieldSeparator);
        // A non-empty key is also what tells sendDue that the entry is a stream.
        p.Key = rtl::NewGuidString();
        // Taken before the bytes are moved into the worker.
        p.Size = bytes->size();
        // Shared, because the entry moves through the queue while the worker writes the hash; the
        // string itself stays at one address.
        p.Md5 = std::make_shared<QString>();
        // A stream the store did not take whole would leave the server's copy without it:
        // the walk ends before the final "0", so the server never keeps the project.
        p.Stored = fTransfers.Start([store = fStore, key = p.Key, content = std::move(*bytes), md5 = p.Md5] {
            *md5 = CoopMD5(content);
            // The worker uses only what its lambda holds, never the walker's own fields, so the
            // walk can go on without a lock.
            return StoreUploadBytes(store, key, content, *md5);
        });
        fPendingBytes += p.Size;
        fPending.push_back(std::move(p));
        return sendDue(kMaxPending, kMaxPendingBytes);
    }

    // The lines still waiting, before the final "0".
    bool finish() { return sendDue(0, 0); }

    // A storage's line is queued before its contents, so a parent id always precedes the lines
    // that refer to it. False from any level ends the whole walk.
    bool sendTree(cfb::Storage& storage, const QString& parentId, const QString& path) {
        for (const cfb::ElementInfo& e : storage.elements()) {
            // The walk blocks the calling thread; pending events are handled here so that the
            // progress window stays painted.
            QCoreApplication::processEvents();
            step();
            if (e.kind == cfb::ElementKind::Storage) {
                const QString id = rtl::NewGuidString();
                if (!sendStorageLine(id, parentId, e.name))
                    return false;
                const QString subPath = joinPath(path, e.name);
                noteStorage(subPath, e.name, id);
                cfb::Storage* sub = storage.openStorage(e.name);
                if (sub && !sendTree(*sub, id, subPath))
                    return false;
            } else if (!sendStream(storage, e, parentId)) {
                return false;
            }
        }
        return true;
    }

    // The top level differs from sendTree in two ways: only storages that bear a record advance
    // the gauge, and a stream named "j" is not sent.
    bool sendRoot(cfb::Storage& root) {
        for (const cfb::ElementInfo& e : root.elements()) {
            QCoreApplication::processEvents();
            if (e.kind == cfb::ElementKind::Storage) {
                const QString id = rtl::NewGuidString();
                if (!sendStorageLine(id, kRootParent, e.name))
                    return false;
                if (bearsRecord(e.name)) {
                    noteStorage(e.name, e.name, id);
                    step();
                }
                cfb::Storage* sub = root.openStorage(e.name);
                if (sub && !sendTree(*sub, id, e.name))
                    return false;
            } else if (e.name != QLatin1String("j")) {
                if (!sendStream(root, e, kRootParent))
                    return false;
            }
        }
        return true;
    }

private:
    // Stands for one of three things: a storage (Line alone), a stream (Line, Key, Md5, Stored and
    // Size) or an unreadable stream that ends the exchange. The future makes it move-only.
    struct TPending {
        QString Line;
        QString Key;                  // streams only
        std::shared_ptr<QString> Md5;  // filled by the transfer before it stores
        std::future<bool> Stored;
        qint64 Size = 0;
        bool Unreadable = false;
    };

    static constexpr size_t kMaxPending = 32;
    // 32 MiB. A single stream above this, say 40 MiB, keeps the total over the limit until it has
    // been sent itself, so the walk waits for it at once.
    static constexpr qint64 kMaxPendingBytes = 32 << 20;

    // Sends the oldest waiting lines until no more than maxPending entries and maxBytes of
    // stream content wait.
    bool sendDue(size_t maxPending, qint64 maxBytes) {
        // With the normal limits the 33rd entry pushes out the oldest one; with 0 and 0 the loop
        // runs until the queue is empty.
        while (!fPending.empty() && (fPending.size() > maxPending || fPendingBytes > maxBytes)) {
            TPending p = std::move(fPending.front());
            fPending.pop_front();
            // fPendingBytes is the sum of Size over the queued entries, so it changes together
            // with the queue; storages count 0.
            fPendingBytes -= p.Size;
            if (p.Unreadable) {
                fC.SendLine(QStringLiteral("0"));
                return false;
            }
            if (p.Key.isEmpty()) {
                fC.SendLine(p.Line);
                continue;
            }
            // The hash is there once the transfer ended, whatever its outcome; an exception
            // of the transfer comes after its line, where the store call used to raise it.
            p.Stored.wait();
            fC.SendLine(p.Line + CoopFieldSeparator + *p.Md5);
            // The key is sent only after the store took the content, so the server is not given a
            // key with nothing behind it.
            if (!p.Stored.get())
                return false;
            fC.SendLine(p.Key);
        }
        return true;
    }

    TCoopConnection& fC;
    TUploadedProject& fOut;
    const TUploadProgress& fProgress;
    std::deque<TPending> fPending;
    qint64 fPendingBytes = 0;
    // Fetched once for the walk; each worker gets its own copy.
    const TElementStore fStore = ElementStoreOfProfile(0);
    // Declared last, so destroyed first: no transfer outlives the walk's state.
    TStoreTransfers fTransfers;
};

// The 1-based place among all children of the parent, not just the structure nodes: a unit
// standing third gives 3 even when the two before it are of another kind. -1 without a parent.
int positionInParent(const model::TStructNode* node) {
    const model::TObjectNode* parent = node->ParentNode();
    if (!parent)
        return -1;
    for (int i = 0; i < parent->NodeCount(); ++i)
        if (parent->Nodes(i) == node)
            return i + 1;
    return -1;
}

}  // namespace

// An estimate for the gauge only: 2 units with 5 children in all give 22 + 12 + 35 = 69.
int EstimateUploadSteps(int units, int unitChildren) { return 22 + 6 * units + 7 * unitChildren; }

int EstimateUploadSteps(const documents::TProjectFile& project) {
    const model::TStructNode* root = project.StructRoot();
    if (!root)
        return EstimateUploadSteps(0, 0);
    // Counts just the second level under the root; deeper nodes do not enter the estimate.
    int children = 0;
    for (int i = 0; i < root->GetStructCount(); ++i)
        children += root->GetStructNodes(i)->GetStructCount();
    return EstimateUploadSteps(root->GetStructCount(), children);
}

// The project serves only the step estimate and may be null; what is sent is read from the file at
// path.
bool UploadProjectFile(const documents::TProjectFile* project, const QString& path, qint64 fileSize,
                       const QString& attributes, const QString& remark, const QString& projectName,
                       TUploadedProject& uploaded, const TUploadProgress& progress) {
    std::unique_ptr<cfb::CompoundFile> file;
    try {
        file = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadWriteExclusive);
    } catch (...) {
    }
    // A failed open, thrown or not, ends here, before any connection is made.
    if (!file || !file->root())
        return false;
    app::TUserClass* user = CoopUser();
    const app::TClientSystem* system = CoopSystem();
    if (!user || !system)
        return false;
    const TCoopAccount account = ReadCoopAccount(*user);
    // Filled locally and handed over only at the end, so a failed exchange leaves the caller's
    // object untouched.
    TUploadedProject out;
    out.ProjectId = rtl::NewGuidString();
    QString name = projectName;
    // Takes the text before the first dot: "Bridge.v2.x" gives "Bridge".
    if (name.isEmpty())
        name = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    // The work group, or the user's own login name when there is none. RunCoopUpload derives the
    // stamped space by the same rule, and the two must agree.
    const QString space = account.JointWorkGroupId.isEmpty() ? user->JointLoginName : account.JointWorkGroupId;
    documents::TVersion version;
    const int dataVersion = version.LoadfromStroageFile(path) ? version.readfilever : 0;
    // Keeps the remark on one line: "a\r\nb" is sent as "ab".
    QString oneLineRemark = remark;
    oneLineRemark.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));

    // Local to this call, so every early return drops the connection before the final line is
    // sent.
    TCoopConnection c;
    try {
        ConnectToJointHost(c);
    } catch (const ESocketError&) {
        return false;
    }
    try {
        c.SendCommand(QStringLiteral("[SaveProjectFileToSvr]"));
        c.SendFieldsJoined({user->JointLoginName, space, system->GetAppTitle(), out.ProjectId, name,
                            QString::number(dataVersion), QString::number(fileSize), oneLineRemark, attributes});
        // The two answers come after the server looked the user up: they get the request's wait.
        if (!c.WaitReply(CoopReplyTimeout)) {
            app::ShowWarning(QStringLiteral("连接超时"));
            return false;
        }
        // Two answers come in a fixed order: first whether the project quota allows another one,
        // then whether the work group lets this user create projects.
        if (!ReadCoopBool(c.ReadWholeLine())) {
            app::ShowWarning(QStringLiteral("上传工程数量已达到上限"));
            return false;
        }
        if (!c.WaitReply(CoopReplyTimeout) || !ReadCoopBool(c.ReadWholeLine())) {
            app::ShowWarning(QStringLiteral("Tesmor云平台工作群没有设置您可以新建工程上传权限"));
            return false;
        }
        // The maximum comes before the first step, because setting it puts the dialog's bar back
        // to 0.
        if (progress.SetMaximum)
            progress.SetMaximum(project ? EstimateUploadSteps(*project) : EstimateUploadSteps(0, 0));
        if (progress.Step)
            progress.Step();
        // Lives inside the try block, so on an exception its transfers end before a handler runs.
        TUploadWalker walker(c, out, progress);
        // Up to 32 entries can still wait when sendRoot returns; finish must send them before the
        // closing line.
        if (!walker.sendRoot(*file->root()) || !walker.finish())
            return false;
        // Releases the exclusive hold on the file; RunCoopUpload loads and saves the same path
        // afterwards.
        file.reset();
        // Stands where each element line has its leading true, and so closes the list.
        c.SendLine(CoopBoolText(false));
        if (!c.WaitReply(CoopLongReplyTimeout) || !CoopStatusOkText(c.ReadWholeLine())) {
            app::ShowWarning(QStringLiteral("上传Tesmor云文件失败"));
            return false;
        }
    } catch (const ECoopReplyError&) {
        // Silent here and in the handlers below, since RunCoopUpload warns about every false
        // result.
        return false;
    } catch (const ECoopFieldError&) {
        return false;
    } catch (const ESocketError&) {
        return false;
    }
    uploaded = out;
    return true;
}

// Builds the path upwards by recursion: the third child of the root's second child gives
// "root/u2/u3". These strings must equal the keys written by noteStorage.
QString StructNodeStoragePath(const model::TStructNode* node) {
    if (!node)
        return {};
    if (dynamic_cast<const model::TStructRoot*>(node))
        return QStringLiteral("root");
    // Also covers a missing parent, and makes the static_cast below valid.
    if (!dynamic_cast<const model::TStructNode*>(node->ParentNode()))
        return {};
    const int k = positionInParent(node);
    const QString parent = StructNodeStoragePath(static_cast<const model::TStructNode*>(node->ParentNode()));
    // A failure at one level empties the whole path, so a partial path is never returned.
    if (k < 0 || parent.isEmpty())
        return {};
    return parent + QStringLiteral("/u") + QString::number(k);
}

bool StampUploadedProject(documents::TProjectFile& project, const TUploadedProject& uploaded,
                          const QString& loginName, const QString& spaceId, const TUploadProgress& progress) {
    model::TStructNode* root = project.StructRoot();
    if (!root)
        return false;
    // The root, then each unit followed by its children: two units with 1 and 2 children make 6
    // nodes. The ids gathered below share this order and are matched by index.
    std::vector<model::TStructNode*> nodes{root};
    for (int i = 0; i < root->GetStructCount(); ++i) {
        model::TStructNode* unit = root->GetStructNodes(i);
        nodes.push_back(unit);
        for (int j = 0; j < unit->GetStructCount(); ++j)
            nodes.push_back(unit->GetStructNodes(j));
    }
    // Every node must find its storage's id before any record changes.
    std::vector<QString> ids;
    for (model::TStructNode* node : nodes) {
        // An unknown or empty path is no key of the hash and yields an empty id.
        const QString id = uploaded.IdsByPath.value(StructNodeStoragePath(node));
        if (id.isEmpty())
            return false;
        ids.push_back(id);
    }
    if (progress.SetMaximum)
        progress.SetMaximum(root->GetStructCount());
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0 && progress.Step)
            progress.Step();
        // Removed first so that nothing of an earlier record carries over into the new one.
        nodes[i]->DeleteJointClass();
        model::TJointClass* j = nodes[i]->CreateJointClass();
        j->NodeGUID = ids[i];
        j->ProjectKey = uploaded.ProjectId;
        j->ServerVersion = 1;
        j->SubmitUser = loginName;
        j->JointText = spaceId;
        j->SetPowers(model::jpEdit);
    }
    return true;
}

}  // namespace qv::cloud

namespace qv::cloud {

bool RunCoopUpload(const documents::TProjectFile* project, const QString& path, const QString& projectName,
                   const QString& remark, const QString& attributes, QString& stampedPath,
                   const TUploadProgress& upload, const TUploadProgress& stamping,
                   const std::function<void()>& stampingStarts) {
    // Cleared before the first check, so the path is non-empty only after a successful save.
    stampedPath.clear();
    if (!QFileInfo(path).isFile()) {
        app::ShowWarning(QStringLiteral("选择系统项目文件不存在！"));
        return false;
    }
    documents::TVersion version;
    if (!version.LoadfromStroageFile(path)) {
        app::ShowWarning(QStringLiteral("文件格式错误"));
        return false;
    }
    // 104 is still refused; 105 is the first version accepted.
    if (version.readfilever <= 104) {
        app::ShowWarning(QStringLiteral("你的工程文件版本太低，不能创建Tesmor云工程文件，请升级你的软件。\r\n"
                                        "注意：软件升级后先打开并保存工程文件再创建Tesmor云工程。"));
        return false;
    }
    // Another upload would make a new project id and replace the records the file already holds.
    if (version.IsCloudProject) {
        app::ShowWarning(QStringLiteral("工程文件已是Tesmor云程了，不能再次创建。"));
        return false;
    }
    const qint64 size = QFileInfo(path).size();
    TUploadedProject uploaded;
    if (!UploadProjectFile(project, path, size, attributes, remark, projectName, uploaded, upload)) {
        // Comes in addition to any more specific warning UploadProjectFile has already shown.
        app::ShowWarning(QStringLiteral("上传Tesmor云文件失败, 请重新上传"));
        return false;
    }
    if (stampingStarts)
        stampingStarts();
    const app::TUserClass* user = CoopUser();
    const TCoopAccount account = user ? ReadCoopAccount(*user) : TCoopAccount{};
    const QString login = user ? user->JointLoginName : QString();
    // An empty work group falls back to the login name, as in the request that was sent.
    const QString space = account.JointWorkGroupId.isEmpty() ? login : account.JointWorkGroupId;
    bool stamped = false;
    {
        // Stamps a fresh load of the uploaded file, not the caller's const project, whose nodes
        // stay without the new records. The block ends the object's life before the messages are
        // shown.
        documents::TProjectFile file;
        if (file.Loadfromfile(path) && StampUploadedProject(file, uploaded, login, space, stamping)) {
            // Set only once every node has its record. Nothing is saved before that, so a failed
            // stamping leaves the file on disk as it was.
            file.Version->IsCloudProject = true;
            stamped = file.Savetofile(path);
        }
    }
    if (!stamped) {
        // The server keeps its copy; the local file stays a plain project.
        app::ShowWarning(QStringLiteral("上传完成, 但本地工程文件未能标记为Tesmor云工程"));
        // Still true, because the server holds the project; a repeated upload would create a
        // second one under a new id.
        return true;
    }
    stampedPath = path;
    app::ShowInfo(QStringLiteral("上传完成"));
    return true;
}

}  // namespace qv::cloud
