#include "cloud/coop_node_package.h"

#include "app/system/user_class.h"
#include "cloud/cloud_file_store.h"
#include "cloud/cloud_store_transfers.h"
#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "documents/records/check_list.h"
#include "documents/library/data_index.h"
#include "documents/records/fee_list.h"
#include "documents/records/file_rule.h"
#include "documents/records/macro_list.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "documents/files/version.h"
#include "model/storage/attach_file_list.h"
#include "model/core/budget_exception.h"
#include "model/structure/file_info.h"
#include "model/core/hash_table.h"
#include "model/structure/joint_class.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace qv::cloud {

namespace {

const QString kInvalidPackage = QStringLiteral("更新包无效");

bool isRootNode(const model::TStructNode* node) { return node && node->Attrib == model::saRoot; }

// The stream form of a record, or nothing when it does not read.
bool readJointRecord(const QByteArray& bytes, model::TJointClass& record) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        return record.LoadFromStream(&buffer);
    } catch (const std::exception&) {
        return false;  // a record newer than this program reads
    }
}

QByteArray jointBytes(const model::TJointClass& record) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    record.SaveToStream(&buffer);
    return bytes;
}

}  // namespace

// ---- download ---------------------------------------------------------------------------------

namespace {

// The tree of a package or of a whole project: a count line, then per entry a line
// "kind@*@name@*@size" (kind 0 a sub-storage read the same way; any other kind a stream
// followed by its object key and MD5 lines, fetched from the file store). In a project
// tree the storages "root" and "u<n>" carry the length and bytes of their collaboration
// record before their own tree. Every announced line is read even after a failure, so that
// the exchange stays in step. The objects of the next few streams are fetched while the
// lines go on; each is written into its storage once it came whole and matching.
struct TTreeRead {
    TCoopConnection& connection;
    bool projectRecords;
    int maxDepth;
    int maxEntries;
    const std::function<void()>* onEntry;
    int entries = 0;

    struct TFetch {
        cfb::Storage* storage;
        QString name;
        std::shared_ptr<QByteArray> bytes;
        std::future<bool> fetched;
    };
    static constexpr size_t kMaxFetches = 16;
    std::deque<TFetch> fetches;
    bool fetchFailed = false;
    const TElementStore store = ElementStoreOfProfile(0);
    // Declared after the fetches, so destroyed before them.
    TStoreTransfers transfers;

    static bool bearsRecord(const QString& name) {
        if (name == QLatin1String("root"))
            return true;
        if (name.size() < 2 || !name.startsWith(QLatin1Char('u')))
            return false;
        bool number = false;
        name.mid(1).toInt(&number);
        return number;
    }

    // Writes the oldest fetched streams until no more than maxWaiting fetches wait.
    void takeFetches(size_t maxWaiting) {
        while (fetches.size() > maxWaiting) {
            TFetch f = std::move(fetches.front());
            fetches.pop_front();
            if (!f.fetched.get() || !f.storage->writeStream(f.name, *f.bytes)) fetchFailed = true;
        }
    }

    // Whether name is taken in storage, or waits to be, by the compound file's rule (letter
    // by letter in upper case).
    bool namedBefore(cfb::Storage* storage, const QString& name) const {
        if (storage->hasStream(name) || storage->openStorage(name)) return true;
        const auto upper = [](QString t) {
            for (QChar& c : t) {
                const char32_t u = QChar::toUpper(char32_t(c.unicode()));
                if (u <= 0xFFFF) c = QChar(char16_t(u));
            }
            return t;
        };
        const QString key = upper(name);
        for (const TFetch& f : fetches)
            if (f.storage == storage && (f.name.compare(name, Qt::CaseInsensitive) == 0 || upper(f.name) == key))
                return true;
        return false;
    }

    bool readAll(cfb::Storage* storage, int depth) {
        const bool ok = read(storage, depth);
        takeFetches(0);
        return ok && !fetchFailed;
    }

    bool read(cfb::Storage* storage, int depth) {
        bool ok = storage != nullptr;
        const int count = ReadCoopInt(connection.ReadWholeLine(), 0);
        if (count <= 0) return ok;
        // Beyond these bounds the reply is no tree of ours and cannot be followed any further.
        entries += count;
        if (depth >= maxDepth || count > maxEntries || entries > maxEntries)
            throw ECoopReplyError(QStringLiteral("更新包的结构超出范围").toStdString());
        for (int i = 0; i < count; ++i) {
            if (onEntry && *onEntry) (*onEntry)();
            const QStringList fields = connection.ReadWholeLine().split(CoopFieldSeparator);
            const QString kind = fields.value(0);
            const QString name = fields.value(1);
            // Server names become element names only when they keep the compound-file rules;
            // no server text ever becomes a path.
            const bool validName = cfb::IsValidElementName(name);
            if (kind == QLatin1String("0")) {
                const bool record = projectRecords && bearsRecord(name);
                QByteArray recordBytes;
                if (record) {
                    const qint64 size = ReadCoopInt(connection.ReadWholeLine(), 0);
                    if (size < 0 || size > NodePackageMaxRecordBytes)
                        throw ECoopReplyError(QStringLiteral("更新包的结构超出范围").toStdString());
                    recordBytes = connection.ReadBlock(size);
                    if (recordBytes.size() != size) throw ECoopReplyError(QStringLiteral("连接已断开").toStdString());
                }
                // A storage replaces an element of its name: what waits to be written there
                // goes first, as it came first.
                if (ok && validName && namedBefore(storage, name)) takeFetches(0);
                cfb::Storage* sub = ok && validName ? storage->createStorage(name) : nullptr;
                if (!sub) ok = false;
                if (!read(sub, depth + 1)) ok = false;
                if (ok && record && !sub->writeStream(QStringLiteral("j"), recordBytes)) ok = false;
                continue;
            }
            const QString key = connection.ReadWholeLine();
            const QString md5 = connection.ReadWholeLine();
            if (!ok || !validName || fetchFailed) {
                ok = false;
                continue;
            }
            // A stream whose object cannot be fetched fails the tree; the tree is still read.
            auto bytes = std::make_shared<QByteArray>();
            std::future<bool> fetched =
                transfers.Start([this, key, md5, bytes] { return StoreDownloadCheckedBytes(store, key, md5, *bytes); });
            fetches.push_back({storage, name, bytes, std::move(fetched)});
            takeFetches(kMaxFetches);
        }
        return ok;
    }
};

}  // namespace

bool ReadPackageTree(cfb::Storage* storage, TCoopConnection& connection, int depth) {
    TTreeRead r{connection, false, NodePackageMaxDepth, NodePackageMaxEntries, nullptr};
    return r.readAll(storage, depth);
}

bool ReadProjectTree(cfb::Storage* storage, TCoopConnection& connection, const std::function<void()>& onEntry) {
    TTreeRead r{connection, true, ProjectTreeMaxDepth, ProjectTreeMaxEntries, &onEntry};
    return r.readAll(storage, 0);
}

bool DownloadNodePackage(model::TStructNode* node, TCoopConnection& connection, QString& status,
                         QString& fileName, QByteArray& record) {
    status.clear();
    fileName.clear();
    record.clear();
    if (!node) return false;
    model::TJointClass* joint = node->GetJointClass();
    const QString projectId = joint ? joint->ProjectKey : QString();
    const QString nodeId = joint ? joint->NodeGUID : QString();
    const int localVersion = joint ? joint->ServerVersion : 0;
    try {
        connection.SendJoinedLine({projectId, nodeId});
        if (!connection.WaitReply(CoopReplyTimeout)) {
            status = QStringLiteral("连接超时");
            return false;
        }
        const int serverVersion = ReadCoopInt(connection.ReadWholeLine(), 0);
        if (serverVersion < 0 || localVersion >= serverVersion) {
            connection.SendLine(CoopMarkBreak);
            status = QStringLiteral("无内容更新");
            return false;
        }
        connection.SendLine(CoopMarkContinue);
        const app::TUserClass* user = CoopUser();
        connection.SendJoinedLine({QString::number(CoopProtocolVersion), projectId, nodeId,
                                   QString::number(serverVersion), user ? user->JointLoginName : QString(),
                                   isRootNode(node) ? QStringLiteral("-1") : QStringLiteral("0")});
        if (!connection.WaitReply(20000)) {
            status = QStringLiteral("连接超时");
            return false;
        }
        const QString code = connection.ReadWholeLine();
        if (code != QLatin1String("0")) {
            status = QStringLiteral("错误码=") + code;
            return false;
        }
        const qint64 size = ReadCoopInt(connection.ReadWholeLine(), 0);
        if (size < 0 || size > NodePackageMaxRecordBytes) {
            // Not read: a record is small, and the rest of this reply cannot be followed.
            status = QStringLiteral("数据MD5校验出错");
            return false;
        }
        const QByteArray payload = connection.ReadBlock(size);
        const QString md5 = connection.ReadWholeLine();
        if (payload.size() != size || CoopMD5(payload).compare(md5, Qt::CaseInsensitive) != 0) {
            status = QStringLiteral("数据MD5校验出错");
            connection.SendLine(QStringLiteral("2"));
            return false;
        }
        model::TJointClass received;
        if (!readJointRecord(payload, received)) {
            status = QStringLiteral("打开Tesmor云流(JointClas)出错");
            connection.SendLine(QStringLiteral("6"));
            return false;
        }
        received.Changed = false;

        const QString guid = rtl::NewGuidText();
        const QString path = QDir::tempPath() + u'/' + guid;
        std::unique_ptr<cfb::CompoundFile> file = guid.isEmpty() ? nullptr : cfb::CompoundFile::create(path);
        if (!file) {
            status = QStringLiteral("创建文件失败");
            connection.SendLine(QStringLiteral("6"));
            return false;
        }
        connection.SendLine(QStringLiteral("0"));
        bool ok = false;
        try {
            ok = ReadPackageTree(file->root(), connection) && file->commit();
        } catch (...) {
            file.reset();
            QFile::remove(path);
            throw;
        }
        file.reset();
        if (!ok) {
            QFile::remove(path);
            status = QStringLiteral("文件下载失败");
            return false;
        }
        fileName = path;
        record = jointBytes(received);
        return true;
    } catch (const ECoopReplyError& e) {
        status = QString::fromStdString(e.what());
        return false;
    } catch (const ECoopFieldError& e) {
        status = QString::fromStdString(e.what());
        return false;
    }
}

// ---- merge ------------------------------------------------------------------------------------

namespace {

struct TPagePlan {
    QString Codeid;
    std::unique_ptr<model::TSheetNode> Page;
};

// Everything of a structure node that a package brings, read into new objects.
struct TStagedNode {
    std::unique_ptr<model::TStructNode> Self;  // own record and records, no children
    QByteArray SelfBytes;                      // the own record as it read
    int Version = 0;
    bool HasFileInfo = false;
    bool HasDynamicData = false;
    bool HasIndexTable = false;
    std::vector<TPagePlan> Pages;
};

std::unique_ptr<model::TStructNode> newStructNodeLike(const model::TStructNode* node) {
    if (dynamic_cast<const model::TStructRoot*>(node)) return std::make_unique<model::TStructRoot>();
    return std::make_unique<model::TStructNode>();
}

// A record stream that is there must read; one that is missing keeps what the node has.
template <class R>
bool stageRecord(R* record, cfb::Storage* package, const QString& name, int version) {
    if (!package->hasStream(name)) return true;
    return record && record->LoadfromStroage(package, name, version);
}

// Reads the node's own record, its records and the pages the record names from package.
bool stageNode(model::TStructNode* node, cfb::Storage* package, int version, TStagedNode& staged,
               QString& message) {
    model::TModelDocument* doc = node->BaseFile();
    staged.Self = newStructNodeLike(node);
    model::TStructNode* self = staged.Self.get();
    self->SetBaseFile(doc);
    const std::optional<QByteArray> bytes = package->readStream(QStringLiteral("self"));
    if (!bytes) {
        message = kInvalidPackage;
        return false;
    }
    model::TSheetNodeValueArray values;
    bool hasIndexTable = false, hasDynamicData = false, hasFileInfo = false;
    {
        QBuffer buffer;
        buffer.setData(*bytes);
        buffer.open(QIODevice::ReadOnly);
        if (!self->ReadSelfStream(&buffer, values, version, hasIndexTable, hasDynamicData, hasFileInfo)) {
            message = kInvalidPackage;
            return false;
        }
    }
    // Records the package leaves out stay as the node has them.
    self->BasicList->Assign(*node->BasicList);
    self->MacroList->Assign(*node->MacroList);
    self->CostTableList->Assign(*node->CostTableList);
    bool ok = stageRecord(self->BasicList.get(), package, QStringLiteral("c"), version) &&
              stageRecord(self->CostTableList.get(), package, QStringLiteral("f"), version) &&
              stageRecord(self->MacroList.get(), package, QStringLiteral("m"), version);
    if (ok && version > 18 && hasFileInfo) {
        self->CreateFileInfoList();
        if (node->OwnFileInfoList()) self->OwnFileInfoList()->Assign(*node->OwnFileInfoList());
        ok = stageRecord(self->OwnFileInfoList(), package, QStringLiteral("i"), version);
    }
    if (ok && version > 78 && hasIndexTable) {
        self->CreateIndexTable();
        if (node->GetIndexTable()) self->GetIndexTable()->Assign(*node->GetIndexTable());
        ok = stageRecord(self->GetIndexTable(), package, QStringLiteral("z"), version);
    }
    if (ok && version > 23 && hasDynamicData) {
        self->CreateDynamicData();
        if (node->HasDynamicData()) self->GetDynamicData()->Assign(*node->GetDynamicData());
        ok = stageRecord(self->GetDynamicData(), package, QStringLiteral("d"), version);
    }
    if (!ok) {
        message = kInvalidPackage;
        return false;
    }
    staged.SelfBytes = *bytes;
    staged.Version = version;
    staged.HasFileInfo = version > 18 && hasFileInfo;
    staged.HasDynamicData = version > 23 && hasDynamicData;
    staged.HasIndexTable = version > 78 && hasIndexTable;
    int n = 0;
    for (model::TSheetNodeValue& value : values) {
        if (value.Kind != model::ntSheet) continue;
        ++n;
        auto page = std::make_unique<model::TSheetNode>();
        page->SetBaseFile(doc);
        page->Codeid = value.Codeid;
        page->View->Name = value.Name;
        page->Title = value.Name;
        page->ID = value.ID;
        if (value.View) {
            model::TObjectNode* owner = page->View->Owner;
            page->View->Owner = nullptr;
            page->View->Assign(*value.View);
            page->View->Owner = owner;
            page->View->Name = value.Name;
        }
        page->GroupNo = value.GroupNo;
        if (!page->LoadfromStroage(package, QStringLiteral("s%1").arg(n), version)) {
            message = QStringLiteral("s") + QString::number(n) + QStringLiteral("读取出错。");
            return false;
        }
        staged.Pages.push_back({value.Codeid, std::move(page)});
    }
    return true;
}

model::TSheetNode* pageWithKey(model::TStructNode* node, const QString& codeid) {
    for (int i = 0; i < node->GetSheetCount(); ++i)
        if (model::TSheetNode* page = node->GetSheetNodes(i); page->Codeid == codeid) return page;
    return nullptr;
}

// Puts what was staged into the node: replaced pages take the old pages' places, new ones
// go to the end, the own record and records are copied, the collaboration record stays or
// becomes the one the server sent.
void commitNode(model::TStructNode* node, TStagedNode& staged, const QByteArray& record) {
    for (TPagePlan& plan : staged.Pages) {
        if (model::TSheetNode* old = pageWithKey(node, plan.Codeid)) node->ReplaceNode(old, std::move(plan.Page));
        else node->AddNode(std::move(plan.Page));
    }
    // The own record read once already from these bytes; read again, now into the node.
    {
        QBuffer buffer;
        buffer.setData(staged.SelfBytes);
        buffer.open(QIODevice::ReadOnly);
        filer::TReader reader(&buffer);
        node->LoadSelfFromReader(reader, staged.Version);
    }
    model::TStructNode* self = staged.Self.get();
    // The enclosing summaries hold this node's summary: it leaves them as it was and comes
    // back as the package has it.
    const bool rollUp = !isRootNode(node);
    if (rollUp) node->BasicList->RemoveFromParents();
    node->BasicList->Assign(*self->BasicList);
    if (rollUp) node->BasicList->AddToParents();
    node->MacroList->Assign(*self->MacroList);
    node->CostTableList->Assign(*self->CostTableList);
    if (staged.HasFileInfo) {
        if (!node->HasFileInfoList()) node->CreateFileInfoList();
        node->OwnFileInfoList()->Assign(*self->OwnFileInfoList());
    }
    if (staged.HasIndexTable) {
        if (!node->HasIndexTable()) node->CreateIndexTable();
        node->GetIndexTable()->Assign(*self->GetIndexTable());
    }
    if (staged.Version > 23) {
        if (staged.HasDynamicData) {
            if (!node->HasDynamicData()) node->CreateDynamicData();
            node->GetDynamicData()->Assign(*self->GetDynamicData());
        } else {
            node->DeleteDynamicData();
        }
    }
    if (!record.isEmpty()) {
        model::TJointClass* target = node->GetJointClass() ? node->GetJointClass() : node->CreateJointClass();
        target->ClearUsers();
        readJointRecord(record, *target);
        target->Changed = false;
    }
}

std::unique_ptr<cfb::CompoundFile> openPackage(const QString& fileName) {
    if (fileName.trimmed().isEmpty() || !cfb::CompoundFile::isCompoundFile(fileName)) return nullptr;
    return cfb::CompoundFile::open(fileName, cfb::CompoundFile::Mode::ReadOnlyShared);
}

// The node's pages that were still stored lazily, read before any page is replaced, so that
// pages the package leaves out stay whole.
bool loadOwnPages(model::TStructNode* node, int version, QString& message) {
    for (int i = 0; i < node->GetSheetCount(); ++i)
        if (!node->GetSheetNodes(i)->GetIsReLoad()) {
            if (!node->LoadSheetByLazy(version, true)) {
                message = QStringLiteral("加载页面出错");
                return false;
            }
            break;
        }
    return true;
}

bool applyNodeStorage(model::TStructNode* node, cfb::Storage* package, int version, QString& message,
                      const QByteArray& record, const std::function<bool()>& stageMore,
                      const std::function<void()>& commitMore) {
    auto* doc = dynamic_cast<documents::TBaseFile*>(node->BaseFile());
    if (!doc) {
        message = kInvalidPackage;
        return false;
    }
    TStagedNode staged;
    {
        model::TFlagGuard loading(doc->Loading, true);
        try {
            if (!stageNode(node, package, version, staged, message)) return false;
            if (stageMore && !stageMore()) {
                message = kInvalidPackage;
                return false;
            }
        } catch (const std::exception&) {
            // A record newer than this program, or damaged beyond its reader's checks.
            if (message.isEmpty()) message = kInvalidPackage;
            return false;
        }
    }
    if (!loadOwnPages(node, doc->FormatVersion(), message)) return false;
    if (commitMore) commitMore();
    commitNode(node, staged, record);
    doc->SetModified(true);
    return true;
}

}  // namespace

bool ApplyNodePackage(model::TStructNode* node, const QString& fileName, QString& message,
                      const QByteArray& record) {
    message.clear();
    if (!node || !node->BaseFile()) {
        message = kInvalidPackage;
        return false;
    }
    std::unique_ptr<cfb::CompoundFile> file = openPackage(fileName);
    if (!file) {
        message = kInvalidPackage;
        return false;
    }
    // The package is in the form of the project's data version on the server.
    model::TStructNode* root = node->GetStructRoot();
    model::TJointClass* rootJoint = root ? root->GetJointClass() : nullptr;
    int version = CoopGetProjectVer(rootJoint ? rootJoint->ProjectKey : QString());
    auto* doc = dynamic_cast<documents::TBaseFile*>(node->BaseFile());
    if (version <= 0 && doc) version = doc->FormatVersion();
    return applyNodeStorage(node, file->root(), version, message, record, {}, {});
}

bool ApplyRootPackage(model::TStructNode* root, const QString& fileName, QString& message,
                      const QByteArray& record) {
    message.clear();
    auto* project = root ? dynamic_cast<documents::TProjectFile*>(root->BaseFile()) : nullptr;
    std::unique_ptr<cfb::CompoundFile> file = openPackage(fileName);
    if (!project || !file) {
        message = kInvalidPackage;
        return false;
    }
    cfb::Storage* package = file->root();
    documents::TVersion version(model::ftPro);
    int v = 0;
    try {
        if (!version.LoadfromStroage(package)) {
            message = kInvalidPackage;
            return false;
        }
        v = version.readfilever;
        model::CheckStreamVersion(v);
    } catch (const std::exception&) {
        message = kInvalidPackage;
        return false;
    }
    // The file records, read into new objects first; once all of them read, the document's
    // own read the same streams.
    struct TFileRecord {
        QString Name;
        std::function<bool(cfb::Storage*)> Stage;
        std::function<void(cfb::Storage*)> Apply;
    };
    auto record_ = [&](const QString& name, auto makeStaged, auto target) {
        return TFileRecord{name,
                           [=](cfb::Storage* s) {
                               auto staged = makeStaged();
                               return staged->LoadfromStroage(s, name, v);
                           },
                           [=](cfb::Storage* s) { target()->LoadfromStroage(s, name, v); }};
    };
    const std::vector<TFileRecord> records = {
        record_(QStringLiteral("b"), [] { return std::make_unique<documents::TReportList>(); },
                [project] { return project->ReportList.get(); }),
        record_(QStringLiteral("h"), [] { return std::make_unique<model::THashTable>(); },
                [project] { return project->HashTable.get(); }),
        record_(QStringLiteral("m"), [] { return std::make_unique<documents::TMacroList>(); },
                [project] { return project->MacroList.get(); }),
        record_(QStringLiteral("o"), [] { return std::make_unique<documents::TFileCalcOption>(); },
                [project] { return project->FileCalcOption.get(); }),
        record_(QStringLiteral("r"), [] { return std::make_unique<documents::TFileRule>(); },
                [project] { return project->FileRule.get(); }),
        record_(QStringLiteral("x"), [project] { return std::make_unique<documents::TDataIndex>(project); },
                [project] { return project->DataIndex.get(); }),
        record_(QStringLiteral("ch"), [] { return std::make_unique<documents::TCheckList>(); },
                [project] { return project->CheckList.get(); }),
        record_(QStringLiteral("fee"), [project] { return std::make_unique<documents::TFeeList>(project); },
                [project] { return project->FeeList.get(); }),
    };
    const QString attachments = project->AttachFileList->StorageName;
    auto stageFiles = [&]() {
        for (const TFileRecord& r : records)
            if (package->hasStream(r.Name) && !r.Stage(package)) return false;
        if (package->hasStorage(attachments)) {
            model::TAttachFileList staged(project);
            if (!staged.LoadfromStroage(package, attachments, v)) return false;
        }
        return true;
    };
    auto commitFiles = [&]() {
        project->Version->LoadfromStroage(package);
        for (const TFileRecord& r : records)
            if (package->hasStream(r.Name)) r.Apply(package);
        if (package->hasStorage(attachments))
            project->AttachFileList->LoadfromStroage(package, attachments, v);
    };
    if (cfb::Storage* rootStorage = package->openStorage(QStringLiteral("root")))
        return applyNodeStorage(root, rootStorage, v, message, record, stageFiles, commitFiles);
    // Without the root's storage only the file records change.
    bool staged = false;
    try {
        model::TFlagGuard loading(project->Loading, true);
        staged = stageFiles();
    } catch (const std::exception&) {
        staged = false;
    }
    if (!staged) {
        message = kInvalidPackage;
        return false;
    }
    commitFiles();
    project->SetModified(true);
    return true;
}

}  // namespace qv::cloud
