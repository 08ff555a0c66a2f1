// The stored forms of a structure node: its own fields, the storage that mirrors the
// structure tree (the "self" stream with its child descriptors, a sub-storage per structure
// child, a stream per page and per record), the lazy pages kept in the work copy until
// first use, and the node-stream form used for copies and node files.

#include "model/structure/struct_node.h"

#include "model/core/budget_exception.h"
#include "model/structure/file_info.h"
#include "model/structure/joint_class.h"
#include "model/core/model_document.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/nodes/detached_page_read.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_root.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

#include <QBuffer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace qv::model {

namespace {
const QString SelfName = QStringLiteral("self");
const QString SummaryName = QStringLiteral("c");
const QString MacroName = QStringLiteral("m");
const QString CostTableName = QStringLiteral("f");
const QString FileInfoName = QStringLiteral("i");
const QString DynamicDataName = QStringLiteral("d");
const QString IndexTableName = QStringLiteral("z");
const QString JointName = QStringLiteral("j");
constexpr const char* LazyCopyError = "保存文件时出错(加载问题),请重新另存为工程文件。";

QString ChildName(char APrefix, int AIndex) {
    return QChar::fromLatin1(APrefix) + QString::number(AIndex);
}

// Writes through a TWriter into bytes; false when the writer failed.
template <class F>
bool WriteBytes(QByteArray& ABytes, F&& AWrite) {
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        filer::TWriter writer(&buffer);
        if (!AWrite(writer))
            return false;
        writer.FlushBuffer();
        return true;
    } catch (const filer::EWriteError&) {
        return false;
    }
}

TStructRoot* RootOf(TStructNode* ANode) {
    return dynamic_cast<TStructRoot*>(ANode ? ANode->GetStructRoot() : nullptr);
}
}  // namespace

// ---- own fields ------------------------------------------------------------------------------

bool TStructNode::SaveSelfToWriter(filer::TWriter& w, int v) {
    if (!TObjectNode::SaveSelfToWriter(w, v))
        return false;
    if (v < 17)
        w.WriteString(FeeCode);
    w.WriteString(DataBaseIndexStr);
    w.WriteInteger(CurrentSheetIndex);
    w.WriteString(BidStr);
    w.WriteInteger(ClonefromInTemplate);
    w.WriteInteger(VisiblePage);
    w.WriteFloat(BuildArea);
    w.WriteString(BillCode);
    if (v >= 20)
        w.WriteBoolean(IsTender);
    if (v > 46)
        w.WriteString(TradeType);
    if (v > 60 && !CustomData->SavetoWriter(w, v))
        return false;
    if (v > 75)
        w.WriteString(BillPrefix);
    if (v > 84)
        TabSets.SavetoWriter(w, v);
    if (v > 101 && v < 105)
        w.WriteInteger(2);
    if (v > 131)
        w.WriteInteger(BuildingCount);
    return true;
}

bool TStructNode::LoadSelfFromReader(filer::TReader& r, int v) {
    if (!TObjectNode::LoadSelfFromReader(r, v))
        return false;
    try {
        if (v < 17)
            FeeCode = r.ReadString();
        DataBaseIndexStr = r.ReadString();
        CurrentSheetIndex = r.ReadInteger();
        BidStr = r.ReadString();
        ClonefromInTemplate = r.ReadInteger();
        VisiblePage = r.ReadInteger();
        BuildArea = r.ReadFloat();
        BillCode = r.ReadString();
        if (v >= 20)
            IsTender = r.ReadBoolean();
        if (v > 46)
            TradeType = r.ReadString();
        if (v > 60 && !CustomData->LoadfromReader(r, v))
            return false;
        if (v > 75)
            BillPrefix = r.ReadString();
        if (v > 84) {
            if (!TabSets.LoadfromReader(r, v))
                return false;
        } else {
            TabSets.BuildFromVisiblePage(VisiblePage, CurrentSheetIndex, FeeListIndex,
                                         HasIndexTable());
        }
        if (v > 101 && v < 105)
            r.ReadInteger();
        if (v > 131)
            BuildingCount = r.ReadInteger();
    } catch (const filer::EReadError&) {
        return false;
    }
    if (v < 24)
        BidStr = FeeCode;
    if (v < 54)
        DataBaseIndexStr = BidStr;
    if (v > 60 && v < 92)
        CustomData->Level = Level + 1;
    return true;
}

// ---- "self" stream ---------------------------------------------------------------------------

bool TStructNode::WriteSelfStream(QIODevice* AStream, int Aver) {
    try {
        filer::TWriter w(AStream);
        if (!SaveSelfToWriter(w, Aver))
            return false;
        w.WriteInteger(NodeCount());
        for (int i = 0; i < NodeCount(); ++i) {
            TObjectNode* child = Nodes(i);
            auto* page = child->NodeType == ntSheet ? dynamic_cast<TSheetNode*>(child) : nullptr;
            w.WriteInteger(child->NodeType);
            w.WriteString(child->Codeid);
            w.WriteString(child->View->Name);
            if (Aver > 5)
                w.WriteInteger(child->ID);
            if (Aver > 61 && page) {
                page->View->SavetoWriter(w, Aver);
                if (Aver < 67)
                    TtheStringList::SavetoWriter(page->View->DynamicValues, w, Aver);
            }
            if (Aver >= 110)
                w.WriteInteger(page ? page->GroupNo : 0);
        }
        if (Aver > 18)
            w.WriteBoolean(HasFileInfoList());
        if (Aver > 23)
            w.WriteBoolean(HasDynamicData());
        if (Aver > 78)
            w.WriteBoolean(HasIndexTable());
        w.FlushBuffer();
        return true;
    } catch (const filer::EWriteError&) {
        return false;
    }
}

bool TStructNode::ReadSelfStream(QIODevice* AStream, TSheetNodeValueArray& AValues, int Aver,
                                 bool& HasIndexTable, bool& HasDynamicData, bool& HasFileInfo) {
    AValues.clear();
    HasIndexTable = HasDynamicData = HasFileInfo = false;
    filer::TReader r(AStream);
    if (!LoadSelfFromReader(r, Aver))
        return false;
    try {
        const int count = r.ReadInteger();
        // A descriptor takes at least three bytes.
        if (count < 0 || count > r.BytesLeft() / 3)
            return false;
        for (int i = 0; i < count; ++i) {
            TSheetNodeValue value;
            value.Kind = r.ReadInteger();
            if (value.Kind != ntStruct && value.Kind != ntSheet)
                return false;
            value.Codeid = r.ReadString();
            value.Name = r.ReadString();
            if (Aver > 5)
                value.ID = r.ReadInteger();
            if (Aver > 61 && value.Kind == ntSheet) {
                value.View = std::make_unique<TObjView>();
                if (!value.View->LoadfromReader(r, Aver))
                    return false;
                if (Aver < 67 && !value.View->DynamicValues.LoadfromReader(r, Aver))
                    return false;
            }
            if (Aver >= 110)
                value.GroupNo = r.ReadInteger();
            AValues.push_back(std::move(value));
        }
        if (Aver > 18)
            HasFileInfo = r.ReadBoolean();
        if (Aver > 23)
            HasDynamicData = r.ReadBoolean();
        if (Aver > 78)
            HasIndexTable = r.ReadBoolean();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

// ---- storage -----------------------------------------------------------------------------------

cfb::Storage* TStructNode::LazyStore() {
    if (TStructRoot* root = RootOf(this); root && root->WorkFile())
        return root->WorkFile()->root();
    TStructDocumentSite* site = Site();
    return site ? site->StgRoot() : nullptr;
}

void TStructNode::Log(const QString& AText) {
    if (TStructDocumentSite* site = Site(); site && BaseFile())
        site->WriteLog(AText);
}

bool TStructNode::SavetoStroage(cfb::Storage* AParent, const QString& /*AName*/, int Aver) {
    TModelDocument* doc = BaseFile();
    if (!doc || !AParent)
        return false;
    TStructDocumentSite* site = Site();
    const bool autoSave = site && site->SaveMode != 0;
    const QString name = View->Name;
    auto saving = [&](void* ASender, const QString& ACaption) {
        if (doc->CanFire(doc->OnSavefileing))
            doc->OnSavefileing(ASender, ACaption, autoSave);
    };
    saving(this, name);

    QByteArray self;
    {
        QBuffer buffer(&self);
        buffer.open(QIODevice::WriteOnly);
        if (!WriteSelfStream(&buffer, Aver))
            return false;
    }
    // Without its own record the node could not be read back: the save has failed.
    if (!AParent->writeStream(SelfName, self))
        return false;

    cfb::Storage* lazy = LazyStore();
    const int n = NodeCount();
    for (int i = 0; i < n; ++i) {
        TObjectNode* child = Nodes(i);
        const int k = i + 1;
        saving(child, QStringLiteral("%1 第%2共%3").arg(child->View->Name).arg(k).arg(n));
        if (child->NodeType == ntStruct) {
            cfb::Storage* sub = AParent->createStorage(ChildName('u', k));
            if (!sub || !child->SavetoStroage(sub, QString(), Aver))
                return false;
            continue;
        }
        auto* page = dynamic_cast<TSheetNode*>(child);
        if (page && !page->GetIsReLoad()) {
            // An unread page goes back with the bytes it was stored with; without them the
            // save must not go on, or the page would be lost.
            if (!lazy || !CopyOleStream(lazy, ChildName('s', page->LazyId), AParent,
                                        ChildName('s', k))) {
                if (site)
                    site->SaveMode = 0;
                throw TBudgetException(LazyCopyError);
            }
            continue;
        }
        if (!child->SavetoStroage(AParent, ChildName('s', k), Aver))
            return false;
    }

    saving(BasicList.get(), QStringLiteral("工料机"));
    if (!BasicList->SavetoStroage(AParent, SummaryName, Aver))
        return false;
    saving(MacroList.get(), QStringLiteral("扩展功能"));
    if (!MacroList->SavetoStroage(AParent, MacroName, Aver))
        return false;
    saving(CostTableList.get(), QStringLiteral("费用表"));
    if (!CostTableList->SavetoStroage(AParent, CostTableName, Aver))
        return false;
    if (Aver > 18 && fFileInfoList) {
        saving(this, name + QStringLiteral("-结构信息"));
        if (!fFileInfoList->SavetoStroage(AParent, FileInfoName, Aver))
            return false;
    }
    if (Aver > 23 && fDynamicData) {
        saving(this, name + QStringLiteral("-取费定额"));
        if (!fDynamicData->SavetoStroage(AParent, DynamicDataName, Aver))
            return false;
    }
    if (Aver > 78 && fIndexTable) {
        saving(this, name + QStringLiteral("-技术经济指标"));
        if (!fIndexTable->SavetoStroage(AParent, IndexTableName, Aver))
            return false;
    }
    if (Aver > 104 && fJointClass) {
        QByteArray joint;
        QBuffer buffer(&joint);
        buffer.open(QIODevice::WriteOnly);
        if (!fJointClass->SaveToStream(&buffer) || !AParent->writeStream(JointName, joint))
            return false;
    }
    return true;
}

bool TStructNode::LoadfromStroage(cfb::Storage* AParent, const QString& /*AName*/, int Aver) {
    TModelDocument* doc = BaseFile();
    TStructDocumentSite* site = Site();
    const bool tolerant = !doc || (site && site->LoadTolerant);
    const QString name = View->Name;
    auto loading = [&](void* ASender, const QString& ACaption) {
        if (doc && doc->CanFire(doc->OnLoadfileing))
            doc->OnLoadfileing(ASender, ACaption);
    };
    loading(this, name);
    if (!AParent)
        return false;

    TSheetNodeValueArray values;
    bool hasIndexTable = false, hasDynamicData = false, hasFileInfo = false;
    bool ok = true;
    if (const std::optional<QByteArray> self = AParent->readStream(SelfName)) {
        QBuffer buffer;
        buffer.setData(*self);
        buffer.open(QIODevice::ReadOnly);
        if (!ReadSelfStream(&buffer, values, Aver, hasIndexTable, hasDynamicData, hasFileInfo))
            return false;
    } else {
        ok = false;
        if (!tolerant)
            return false;
    }

    ClearChildNodes();
    SheetsLoaded = false;
    cfb::Storage* lazy = LazyStore();
    TStructRoot* root = RootOf(this);
    int k = 1;
    const int n = int(values.size());
    for (int i = 0; i < n; ++i) {
        TSheetNodeValue& value = values[size_t(i)];
        loading(this, QStringLiteral("%1(%2/%3)").arg(value.Name).arg(i + 1).arg(n));
        if (value.Kind == ntStruct) {
            std::unique_ptr<TStructNode> child = CreateNodeOfKindAs<TStructNode>(ntStruct);
            if (!child)
                child = std::make_unique<TStructNode>();
            child->Codeid = value.Codeid;
            child->View->Name = value.Name;
            if (value.ID != -1)
                child->ID = value.ID;
            // The child is read before it is linked: linking first would give the page its
            // constructor made an id of the document, which the read then frees, so every
            // load would move the document's id counter.
            TStructNode* raw = child.get();
            raw->SetBaseFile(doc);
            raw->Level = Level + 1;
            AppendChildDirect(std::move(child));
            cfb::Storage* sub = AParent->openStorage(ChildName('u', k++));
            // A missing storage leaves an empty structure child; that is not an error.
            if (sub && !raw->LoadfromStroage(sub, QString(), Aver)) {
                ok = false;
                if (doc)
                    Log(QStringLiteral("%1(%2/%3)").arg(raw->View->Name).arg(i + 1).arg(n));
                if (!tolerant) {
                    ClearChildNodes();
                    return false;
                }
            }
            InitChildNode(raw);
            continue;
        }
        auto page = std::make_unique<TSheetNode>();
        page->Codeid = value.Codeid;
        page->View->Name = value.Name;
        // The title and the name are kept equal; an unread page shows it in its tab.
        page->Title = value.Name;
        page->ID = value.ID;
        if (value.View) {
            // Stored values, not an edit: the page is not marked for calculation.
            TObjectNode* owner = page->View->Owner;
            page->View->Owner = nullptr;
            page->View->Assign(*value.View);
            page->View->Owner = owner;
            page->View->Name = value.Name;
        }
        page->GroupNo = value.GroupNo;
        TSheetNode* raw = page.get();
        AppendChildDirect(std::move(page));
        InitChildNode(raw);
        const QString pageName = ChildName('s', k++);
        const bool readNow = (doc && !doc->IsProject()) || !root || !lazy || SheetsLoaded;
        bool readIt = readNow;
        if (!readNow) {
            raw->LazyId = ++root->NextLazyId;
            if (!AParent->hasStream(pageName)) {
                raw->LazyId = -1;
                ok = false;
                continue;
            }
            if (!CopyOleStream(AParent, pageName, lazy, ChildName('s', raw->LazyId))) {
                raw->LazyId = -1;
                readIt = true;
            }
        }
        if (readIt) {
            if (!raw->LoadfromStroage(AParent, pageName, Aver)) {
                ok = false;
                if (doc)
                    Log(QStringLiteral("%1 %2").arg(name,
                        QStringLiteral("第%1共 第%2页面").arg(i + 1).arg(k)));
                if (!tolerant) {
                    ClearChildNodes();
                    return false;
                }
            }
            SheetsLoaded = true;
        }
    }
    if (!LoadRecords(AParent, Aver, tolerant, hasFileInfo, hasDynamicData, hasIndexTable))
        return false;
    if (Aver < 85)
        TabSets.BuildFromVisiblePage(VisiblePage, CurrentSheetIndex, FeeListIndex,
                                     HasIndexTable());
    return ok;
}

bool TStructNode::LoadRecords(cfb::Storage* AParent, int Aver, bool ATolerant,
                              bool AHasFileInfo, bool AHasDynamicData, bool AHasIndexTable) {
    TModelDocument* doc = BaseFile();
    const QString name = View->Name;
    bool ok = true;
    // Logs a failed part; false when the load must stop there.
    auto part = [&](void* ASender, const char* ACaption, const char* AMessage,
                    const std::function<bool()>& ARead) {
        if (ACaption && doc && doc->CanFire(doc->OnLoadfileing))
            doc->OnLoadfileing(ASender, QString::fromUtf8(ACaption));
        if (ARead())
            return true;
        ok = false;
        Log(QString::fromUtf8(AMessage).arg(name));
        return ATolerant;
    };
    if (!part(BasicList.get(), "工料机", "%1 加载工料机出错",
              [&] {
                  // Summaries of a project are read on first use, as its pages are.
                  return doc && doc->IsProject()
                             ? BasicList->LoadfromStroageLater(AParent, SummaryName, Aver)
                             : BasicList->LoadfromStroage(AParent, SummaryName, Aver);
              }))
        return false;
    if (!part(MacroList.get(), "扩展功能", "%1 加载扩展功能出错",
              [&] { return MacroList->LoadfromStroage(AParent, MacroName, Aver); }))
        return false;
    if (!part(CostTableList.get(), "费用表", "%1 加载费用表出错",
              [&] { return CostTableList->LoadfromStroage(AParent, CostTableName, Aver); }))
        return false;
    if (Aver > 18 && AHasFileInfo) {
        if (!fFileInfoList)
            fFileInfoList = std::make_unique<TFileInfoList>(this);
        if (!part(fFileInfoList.get(), "结构信息", "%1 加载结构信息出错",
                  [&] { return fFileInfoList->LoadfromStroage(AParent, FileInfoName, Aver); }))
            return false;
    }
    if (Aver > 23) {
        if (AHasDynamicData) {
            CreateDynamicData();
            if (!part(fDynamicData.get(), "取费定额", "%1 加载取费定额出错", [&] {
                    return fDynamicData->LoadfromStroage(AParent, DynamicDataName, Aver);
                }))
                return false;
        } else {
            fDynamicData.reset();
        }
    }
    if (Aver > 78 && AHasIndexTable) {
        CreateIndexTable();
        if (!part(nullptr, nullptr, "%1 加载技术经济指标出错",
                  [&] { return fIndexTable->LoadfromStroage(AParent, IndexTableName, Aver); }))
            return false;
    }
    if (Aver > 104) {
        if (const std::optional<QByteArray> joint = AParent->readStream(JointName)) {
            CreateJointClass();
            if (!part(fJointClass.get(), "协同工作", "%1 加载协同工作", [&] {
                    QBuffer buffer;
                    buffer.setData(*joint);
                    buffer.open(QIODevice::ReadOnly);
                    return fJointClass->LoadFromStream(&buffer);
                }))
                return false;
        }
    }
    return ok;
}

// ---- lazy pages ----------------------------------------------------------------------------------

namespace {

// The pages of the outermost lazy read under way, decoded and read ahead on workers. The
// stored bytes are taken from the work copy on the document's thread (the compound file is
// not shared between threads); the workers only decode and build detached lines.
class TLazyPagesAhead;
thread_local TLazyPagesAhead* gPagesAhead = nullptr;

// The same few threads for every read: each thread the allocator sees gets an arena of its
// own, and lines spread over new arenas at every read would hold more memory than one
// thread's read.
QThreadPool& PageReaders() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;  // left to the process's end with its idle threads
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

class TLazyPagesAhead {
public:
    struct TPending {
        TSheetNode* Page;
        cfb::Storage* Source;
        QString Name;
    };

    // The workers start at once, in the pages' order; Find waits for the page it asks for,
    // so the pages are taken while the later ones are still being read.
    TLazyPagesAhead(std::vector<TPending> APending, int Aver) : fPrevious(gPagesAhead) {
        gPagesAhead = this;
        for (const TPending& p : APending) {
            // Only plain pages without a load hook: the hook would run on a worker.
            if (typeid(*p.Page) != typeid(TSheetNode) || p.Page->OnNodeLoaded)
                continue;
            // The page's document is looked up here once, so that the workers only read it.
            p.Page->BaseFile();
            std::optional<QByteArray> stored = ReadStoredBytes(p.Source, p.Name);
            if (!stored)
                continue;
            fEntries.emplace_back();
            fEntries.back().Page = p.Page;
            fEntries.back().Stored = std::move(*stored);
            fIndex.emplace(p.Page, &fEntries.back());
        }
        for (TEntry& e : fEntries)
            PageReaders().start([this, entry = &e, Aver] {
                if (!fStop) {
                    TDetachedPage read = ReadPageDetached(*entry->Page, entry->Stored, Aver);
                    entry->Stored = QByteArray();
                    entry->Read = std::move(read);
                }
                std::lock_guard<std::mutex> lock(fLock);
                entry->Done = true;
                fReady.notify_all();
            });
    }
    ~TLazyPagesAhead() {
        // A read that stopped early leaves the workers nothing more to start.
        fStop = true;
        {
            std::unique_lock<std::mutex> lock(fLock);
            fReady.wait(lock, [this] {
                return std::all_of(fEntries.begin(), fEntries.end(), [](const TEntry& e) { return e.Done; });
            });
        }
        gPagesAhead = fPrevious;
    }
    TLazyPagesAhead(const TLazyPagesAhead&) = delete;
    TLazyPagesAhead& operator=(const TLazyPagesAhead&) = delete;

    // The page's read once its worker is done; null for a page not read ahead.
    TDetachedPage* Find(const TSheetNode* APage) {
        auto it = fIndex.find(APage);
        if (it == fIndex.end())
            return nullptr;
        TEntry* e = it->second;
        std::unique_lock<std::mutex> lock(fLock);
        fReady.wait(lock, [e] { return e->Done; });
        return &e->Read;
    }
    // A page's read is let go once the page has taken it or read in place.
    void Drop(const TSheetNode* APage) {
        auto it = fIndex.find(APage);
        if (it == fIndex.end())
            return;
        it->second->Read = TDetachedPage{};
        fIndex.erase(it);
    }

private:
    struct TEntry {
        TSheetNode* Page = nullptr;
        QByteArray Stored;
        TDetachedPage Read;
        bool Done = false;  // under fLock
    };
    TLazyPagesAhead* fPrevious;
    std::deque<TEntry> fEntries;  // stable addresses for the workers
    std::unordered_map<const TSheetNode*, TEntry*> fIndex;
    std::mutex fLock;
    std::condition_variable fReady;
    std::atomic<bool> fStop{false};
};

}  // namespace


bool TStructNode::LoadSheetByLazy(int Aver, bool AOnlyLoadSelf) {
    TModelDocument* doc = BaseFile();
    if (!GetStructRoot() || !doc)
        return false;
    // The outermost read of many pages decodes and reads them on workers first; below, each
    // page takes its read in the order of a read one by one.
    std::optional<TLazyPagesAhead> ahead;
    if (!gPagesAhead) {
        std::vector<TLazyPagesAhead::TPending> pending;
        std::function<void(TStructNode*, bool)> collect = [&](TStructNode* AUnit, bool AOnlySelf) {
            // The store is asked only for a unit with an unread page, as the read below
            // asks it: a document never opened makes its work copy when asked.
            cfb::Storage* source = nullptr;
            for (int i = 0; i < AUnit->GetSheetCount(); ++i)
                if (TSheetNode* page = AUnit->GetSheetNodes(i); !page->GetIsReLoad()) {
                    if (!source && !(source = AUnit->LazyStore()))
                        break;
                    pending.push_back({page, source, ChildName('s', page->LazyId)});
                }
            if (!AOnlySelf)
                for (int i = 0; i < AUnit->GetStructCount(); ++i)
                    collect(AUnit->GetStructNodes(i), false);
        };
        collect(this, AOnlyLoadSelf);
        if (pending.size() > 1)
            ahead.emplace(std::move(pending), Aver);
    }
    TStructDocumentSite* site = Site();
    for (int i = 0; i < GetSheetCount(); ++i) {
        TSheetNode* page = GetSheetNodes(i);
        if (page->GetIsReLoad())
            continue;
        cfb::Storage* source = LazyStore();
        // A page that cannot be read stays in the work copy, so that a save writes it back
        // as it was instead of an empty page. A page whose read ahead failed is read in
        // place again, so that it fails as it always did.
        TDetachedPage* read = gPagesAhead ? gPagesAhead->Find(page) : nullptr;
        const bool loaded = read && read->Ok
                                ? AdoptDetachedPage(*page, *read)
                                : source && page->LoadfromStroage(source, ChildName('s', page->LazyId), Aver);
        if (read)
            gPagesAhead->Drop(page);
        if (!loaded) {
            page->KeepBytes({});
            Log(QStringLiteral("懒加载出错-%1").arg(View->Name));
            return false;
        }
        page->LazyId = -1;
        if (Aver < 67 && doc->IsProject() && site) {
            std::function<void(TObjectNode*)> apply = [&](TObjectNode* ANode) {
                QString guid;
                if (site->TenderGuidOf(QString::number(ANode->ID), guid))
                    ANode->TenderGUID = guid;
                for (int c = 0; c < ANode->NodeCount(); ++c)
                    apply(ANode->Nodes(c));
            };
            apply(this);
        }
    }
    if (!AOnlyLoadSelf)
        for (int i = 0; i < GetStructCount(); ++i)
            if (!GetStructNodes(i)->LoadSheetByLazy(Aver, false))
                return false;
    for (TObjectNode* p = this; p && p->NodeType == ntStruct; p = p->ParentNode())
        if (auto* s = dynamic_cast<TStructNode*>(p))
            s->SheetsLoaded = true;
    // Older files stored variable codes that their program put the quantities in for.
    if (doc->IsUseBudgetAmountvarCode() && Aver < 121)
        ReplaceVarCodes(Aver);
    return true;
}

bool TStructNode::LoadAllSheetsByLazy() {
    if (!BaseFile())
        return false;
    TStructDocumentSite* site = Site();
    return LoadSheetByLazy(site ? site->FormatVersion() : CurrentFileVersion, false);
}

// ---- node-stream form ------------------------------------------------------------------------------

bool TStructNode::SavetoWriter(filer::TWriter& w, int AVer) {
    // The pages' lines must be in memory before they can be written.
    for (int i = 0; i < GetSheetCount(); ++i)
        if (!GetSheetNodes(i)->GetIsReLoad()) {
            if (!LoadAllSheetsByLazy())
                return false;
            break;
        }
    if (!TObjectNode::SavetoWriter(w, AVer))
        return false;
    if (!BasicList->SavetoWriter(w, AVer) || !MacroList->SavetoWriter(w, AVer) ||
        !CostTableList->SavetoWriter(w, AVer))
        return false;
    if (AVer > 18) {
        w.WriteBoolean(HasFileInfoList());
        if (fFileInfoList)
            fFileInfoList->SavetoWriter(w, AVer);
    }
    if (AVer > 24) {
        w.WriteBoolean(HasDynamicData());
        if (fDynamicData && !fDynamicData->SavetoWriter(w, AVer))
            return false;
    }
    if (AVer > 78) {
        w.WriteBoolean(HasIndexTable());
        if (fIndexTable && !fIndexTable->SavetoWriter(w, AVer))
            return false;
    }
    return true;
}

bool TStructNode::LoadfromReader(filer::TReader& r, int AVer) {
    if (!TObjectNode::LoadfromReader(r, AVer))
        return false;
    try {
        if (!BasicList->LoadfromReader(r, AVer) || !MacroList->LoadfromReader(r, AVer) ||
            !CostTableList->LoadfromReader(r, AVer))
            return false;
        // A record stored as "none" frees the node's own.
        auto optional = [&](int AGate, auto& ARecord, auto ACreate) {
            if (AVer <= AGate)
                return true;
            if (!r.ReadBoolean()) {
                ARecord.reset();
                return true;
            }
            if (!ARecord)
                ACreate();
            return ARecord->LoadfromReader(r, AVer);
        };
        if (!optional(18, fFileInfoList,
                      [this] { fFileInfoList = std::make_unique<TFileInfoList>(this); }) ||
            !optional(24, fDynamicData, [this] { CreateDynamicData(); }) ||
            !optional(78, fIndexTable, [this] { CreateIndexTable(); }))
            return false;
    } catch (const filer::EReadError&) {
        return false;
    }
    if (AVer < 85)
        TabSets.BuildFromVisiblePage(VisiblePage, CurrentSheetIndex, FeeListIndex,
                                     HasIndexTable());
    // Pages read from a node stream are in memory.
    SheetsLoaded = true;
    return true;
}

}  // namespace qv::model
