/*
 * Loads, saves and calculates the project document on top of TBaseFile. LoadSelfFromReader and
 * SaveSelfToWriter mirror each other field by field under version gates, while LoadfromStroage and
 * SavetoStroage handle the separate streams for fees, options, data pool and template tree. The
 * template tree is read on first demand from the open storage; until then a save copies its stored
 * stream. Calculate runs the dynamic data of the structure nodes before the whole-file list. The
 * remaining methods decide which children may be added, number bills and answer lookups for the
 * model.
 */
#include "documents/files/project_file.h"

#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/calc/fee_track.h"
#include "documents/records/file_rule.h"
#include "documents/records/macro_list.h"
#include "documents/records/record_io.h"
#include "documents/files/version.h"
#include "model/summary/basic_list.h"
#include "model/structure/budget_column.h"
#include "model/core/budget_exception.h"
#include "model/structure/data_list.h"
#include "model/structure/file_info.h"
#include "model/core/hash_table.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/interfaces/object_node_intf.h"
#include "model/storage/storage_utils.h"
#include "model/core/string_hash.h"
#include "model/structure/struct_record.h"
#include "model/structure/tender_file_info.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"

#include <QBuffer>

namespace qv::documents {

using namespace model;

namespace {

// A stored list: a bounded count, then each item read by AReadOne.
template <class T, class F>
std::vector<T> ReadList(filer::TReader& AReader, int AMinBytes, F&& AReadOne) {
    // Items gather in a local vector, so an exception half way leaves the member that was to
    // receive the result unassigned.
    std::vector<T> items;
    const qint32 count = ReadBoundedCount(AReader, AMinBytes);
    for (qint32 i = 0; i < count; ++i) {
        T item;
        AReadOne(item);
        items.push_back(std::move(item));
    }
    return items;
}

// The count goes before the items, in the order ReadList expects.
template <class T, class F>
void WriteList(filer::TWriter& AWriter, const std::vector<T>& AItems, F&& AWriteOne) {
    AWriter.WriteInteger(int(AItems.size()));
    for (const T& item : AItems)
        AWriteOne(item);
}

// Visits a node before its structure children, depth first. A null node is skipped, so an absent
// root needs no check by the caller.
template <class F>
void ForEachStructNode(TStructNode* ANode, F&& AVisit) {
    if (!ANode)
        return;
    AVisit(ANode);
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        ForEachStructNode(ANode->GetStructNodes(i), AVisit);
}

// The same walk over object nodes, but without a null check: the starting node must exist.
template <class F>
void ForEachNode(TObjectNode* ANode, F&& AVisit) {
    AVisit(ANode);
    for (int i = 0; i < ANode->NodeCount(); ++i)
        ForEachNode(ANode->Nodes(i), AVisit);
}

TBasicListFilter Filter(const char* AName, int AKinds) {
    TBasicListFilter filter;
    filter.Name = QString::fromUtf8(AName);
    filter.Kinds = AKinds;
    return filter;
}

// Serves as the full selection and as the mask that strips other bits from Kinds when filters are
// read or written.
constexpr int kAllKinds = bkRG | bkCL | bkJX | bkZC | bkSB;

}  // namespace

// Used for a new project and for files before version 93, whose stream holds no filter list.
std::vector<TBasicListFilter> DefaultBasicListFilters() {
    std::vector<TBasicListFilter> filters;
    TBasicListFilter all = Filter("全部工料机", kAllKinds);
    all.IsPart = true;
    filters.push_back(all);
    filters.push_back(Filter("人工", bkRG));
    filters.push_back(Filter("材料", bkCL));
    filters.push_back(Filter("机械", bkJX));
    filters.push_back(Filter("主材设备", bkZC | bkSB));
    TBasicListFilter mix = Filter("级配材料", bkCL | bkZC | bkSB);
    mix.OnlyWithAnalysis = true;
    filters.push_back(mix);
    TBasicListFilter main = Filter("主要材料", kAllKinds);
    main.IsPart = true;
    main.MainMaterial = true;
    filters.push_back(main);
    TBasicListFilter response = Filter("响应材料", kAllKinds);
    response.IsPart = true;
    response.ResponseMaterial = true;
    filters.push_back(response);
    return filters;
}

// ---- construction ------------------------------------------------------------------------------

TProjectFile::TProjectFile() : TBaseFile(ftPro) {
    FileCalcOption = std::make_unique<TFileCalcOption>();
    FeeList = std::make_unique<TFeeList>(this);
    fTemplateNodeRoot = std::make_unique<TStructRoot>();
    fTemplateNodeRoot->SetBaseFile(this);
    fTemplateNodeRoot->View->Name = QStringLiteral("整体项目(模板)");
    fTemplateNodeRoot->ID = NewNodeId();
    DataPool = std::make_unique<TDataList>();
    SummaryColumns = std::make_unique<TBudgetColumn>();
    FeeTrack = std::make_unique<TFeeTrack>(this);
    SummaryMacros = std::make_unique<TMacroList>();
    BillIndexCode = std::make_unique<TzpStringHash>(256);
    TenderFileInfo = std::make_unique<TTenderFileInfo>();
    // A new project filters and sorts its resource summary as an older file does; a stored
    // list replaces these when a file is read.
    BasicListFilters = DefaultBasicListFilters();
    BasicListSorts = {{0, 1}, {1, 1}};
}

TProjectFile::~TProjectFile() {
    // Nodes handed out by CreateNode and never put into a tree are still held unattached;
    // the others belong to the tree that took them.
    for (TObjectNode* node : fFreeNodes)
        TakeUnattachedNode(node);
    // Released here, while the document's other members still exist, because the tree was given a
    // pointer to this document.
    fTemplateNodeRoot.reset();
}

bool TProjectFile::GetInterface(const TGUID& iid, void** obj) {
    if (iid == IProjectFile::IID) {
        *obj = static_cast<IProjectFile*>(this);
        return true;
    }
    return TBaseFile::GetInterface(iid, obj);
}

// ---- own fields --------------------------------------------------------------------------------

bool TProjectFile::LoadSelfFromReader(filer::TReader& r, int v) {
    // The fields carry no markers here, so the order and each version gate must match
    // SaveSelfToWriter. One field read under a wrong gate shifts everything behind it.
    if (!TBaseFile::LoadSelfFromReader(r, v))
        return false;
    ShowDataBrowser = r.ReadBoolean();
    ShowExchangePanel = r.ReadBoolean();
    ShowProjectStructure = r.ReadBoolean();
    if (!SummaryColumns->LoadfromReader(r, v))
        return false;
    if (v > 3 && !FeeTrack->ReadItems(r, v))
        return false;
    if (v >= 5 && !SummaryMacros->LoadfromReader(r, v))
        return false;
    if (v >= 6 && !BillIndexCode->LoadfromReader(r))
        return false;
    if (v > 11)
        TenderGuidList = ReadStringLines(r);
    // Version 60 is the one version that holds both this custom data and the template name below:
    // 60 passes "v <= 60" here and "v >= 60" there. From 61 on the custom data is not read here.
    if (v > 13 && v <= 60 && !StructRoot()->CustomData->LoadfromReader(r, v))
        return false;
    if (v > 40)
        VarConstItems = ReadList<TVarConstItem>(r, 8, [&](TVarConstItem& item) {
            item.Name = r.ReadString();
            item.Variable = r.ReadString();
            item.Description = r.ReadString();
            item.Type = r.ReadInteger();
        });
    if (v > 45)
        MaterialNotation = ReadStringLines(r);
    if (v >= 60)
        TemplateName = r.ReadString();
    if (v > 62 && !TenderFileInfo->LoadfromReader(r, v))
        return false;
    if (v > 78)
        DcItems = ReadList<TdcItem>(r, 6, [&](TdcItem& item) {
            item.Number = r.ReadString();
            item.Unit = r.ReadString();
            item.Quantity = r.ReadFloat();
            // Versions 79 and 80 store items of three fields; Cross then keeps the default of a
            // new item.
            if (v > 80)
                item.Cross = r.ReadBoolean();
        });
    if (v > 82)
        BudgetIndexItems = ReadList<TBudgetIndexItem>(r, 4, [&](TBudgetIndexItem& item) {
            item.Name = r.ReadString();
            item.Value1 = r.ReadFloat();
            item.Value2 = r.ReadFloat();
        });
    BasicListFilters.clear();
    // The exact complement of the writer's "v > 92": a file of version 92 gets the defaults, one
    // of 93 brings its own list, even an empty one.
    if (v < 93) {
        BasicListFilters = DefaultBasicListFilters();
    } else {
        BasicListFilters = ReadList<TBasicListFilter>(r, 18, [&](TBasicListFilter& f) {
            f.Name = r.ReadString();
            // Bits outside the five known kinds are dropped, so a stored value cannot bring in
            // others.
            f.Kinds = r.ReadInteger() & kAllKinds;
            f.IsPart = r.ReadBoolean();
            f.ASelect = r.ReadBoolean();
            f.BSelect = r.ReadBoolean();
            f.CSelect = r.ReadBoolean();
            f.MaterialClass = r.ReadString();
            f.SpecialMaterial = r.ReadString();
            f.BigMaterialNo = r.ReadString();
            f.MainMaterial = r.ReadBoolean();
            f.ResponseMaterial = r.ReadBoolean();
            f.ProvisionalMaterial = r.ReadBoolean();
            f.OwnerSupplied = r.ReadBoolean();
            f.OnlyWithAnalysis = r.ReadBoolean();
            // No count is stored for these flags. The array's length is part of the file format,
            // and changing it would misalign existing files.
            for (bool& price : f.PriceNotZero)
                price = r.ReadBoolean();
        });
    }
    BasicListSorts.clear();
    // Version 96 still lacks the sort list and gets the same two entries as a new project; the
    // stored list begins with 97.
    if (v <= 96) {
        BasicListSorts = {{0, 1}, {1, 1}};
    } else {
        BasicListSorts = ReadList<TBasicListSort>(r, 2, [&](TBasicListSort& sort) {
            sort.Column = r.ReadInteger();
            sort.Direction = r.ReadInteger();
        });
    }
    return true;
}

void TProjectFile::SaveSelfToWriter(filer::TWriter& w, int v) {
    // The template view's selection is never stored.
    if (fTemplateMode)
        CurrentStructNodeid = -1;
    TBaseFile::SaveSelfToWriter(w, v);
    w.WriteBoolean(ShowDataBrowser);
    w.WriteBoolean(ShowExchangePanel);
    w.WriteBoolean(ShowProjectStructure);
    SummaryColumns->SavetoWriter(w, v);
    if (v > 3)
        FeeTrack->WriteItems(w, v);
    if (v >= 5)
        SummaryMacros->SavetoWriter(w, v);
    if (v >= 6)
        BillIndexCode->SavetoWriter(w);
    if (v > 11)
        WriteStringLines(w, TenderGuidList);
    // The method returns nothing, so a failure here can reach the caller only as an exception.
    if (v > 13 && v <= 60 && !StructRoot()->CustomData->SavetoWriter(w, v))
        throw TBudgetException(QStringLiteral("保存自定义数据出错"));
    if (v > 40)
        WriteList(w, VarConstItems, [&](const TVarConstItem& item) {
            w.WriteString(item.Name);
            w.WriteString(item.Variable);
            w.WriteString(item.Description);
            w.WriteInteger(item.Type);
        });
    if (v > 45)
        WriteStringLines(w, MaterialNotation);
    if (v >= 60)
        w.WriteString(TemplateName);
    if (v > 62)
        TenderFileInfo->SavetoWriter(w, v);
    if (v > 78)
        WriteList(w, DcItems, [&](const TdcItem& item) {
            w.WriteString(item.Number);
            w.WriteString(item.Unit);
            w.WriteFloat(item.Quantity);
            // Must stay in step with the reader, which expects this flag from version 81 on.
            if (v > 80)
                w.WriteBoolean(item.Cross);
        });
    if (v > 82)
        WriteList(w, BudgetIndexItems, [&](const TBudgetIndexItem& item) {
            w.WriteString(item.Name);
            w.WriteFloat(item.Value1);
            w.WriteFloat(item.Value2);
        });
    if (v > 92)
        WriteList(w, BasicListFilters, [&](const TBasicListFilter& f) {
            w.WriteString(f.Name);
            w.WriteInteger(f.Kinds & kAllKinds);
            w.WriteBoolean(f.IsPart);
            w.WriteBoolean(f.ASelect);
            w.WriteBoolean(f.BSelect);
            w.WriteBoolean(f.CSelect);
            w.WriteString(f.MaterialClass);
            w.WriteString(f.SpecialMaterial);
            w.WriteString(f.BigMaterialNo);
            w.WriteBoolean(f.MainMaterial);
            w.WriteBoolean(f.ResponseMaterial);
            w.WriteBoolean(f.ProvisionalMaterial);
            w.WriteBoolean(f.OwnerSupplied);
            w.WriteBoolean(f.OnlyWithAnalysis);
            // Written in array order without a count, as the reader takes them.
            for (const bool price : f.PriceNotZero)
                w.WriteBoolean(price);
        });
    if (v > 96)
        WriteList(w, BasicListSorts, [&](const TBasicListSort& sort) {
            w.WriteInteger(sort.Column);
            w.WriteInteger(sort.Direction);
        });
}

// ---- storage -----------------------------------------------------------------------------------

bool TProjectFile::LoadfromStroage(cfb::Storage* AStorage, const QString& AName, int AVersion) {
    CloudChanged = false;
    // A failed base load ends the work unless LoadTolerant is set. In tolerant mode the remaining
    // streams are still tried, but ok starts as false, so the caller learns that something was
    // lost.
    const bool base = TBaseFile::LoadfromStroage(AStorage, AName, AVersion);
    if (!base && !LoadTolerant)
        return false;
    bool ok = base;
    // From here on the storage held open by the document and the version it records are used, not
    // the AStorage and AVersion arguments.
    cfb::Storage* stg = OpenStorage();
    const int v = fLoadedVersion;
    TStructRoot* root = StructRoot();
    // ARead is the finished result of a read. A failure is logged and clears ok; the return value
    // says whether to go on. With LoadTolerant, unreadable fees are logged, the options are read
    // next, and the method returns false at the end.
    auto step = [&](const char* AMessage, bool ARead) {
        if (ARead)
            return true;
        ok = false;
        WriteLog(QString::fromUtf8(AMessage));
        return LoadTolerant;
    };
    // Before version 19 there was a single information page, in stream "i". It is read into a page
    // of its own and becomes the one entry of the root's list.
    if (v < 19) {
        auto page = std::make_unique<TFileInfo>();
        page->Codeid = QStringLiteral("w1");
        page->Title = QStringLiteral("概况");
        if (!step("加载工程概况出错", page->LoadfromStroage(stg, QStringLiteral("i"), v)))
            return false;
        if (!root->HasFileInfoList())
            root->CreateFileInfoList();
        TFileInfoList* list = root->OwnFileInfoList();
        // Pages already in the list are removed first, so that the old page does not end up beside
        // them.
        while (list->GetItemCount() > 0)
            list->DeleteItem(0);
        // The owner is set before the move, since page is null afterwards.
        page->Owner = list;
        list->AddItem(std::move(page));
    }
    // Before version 24 the root's dynamic data has a stream of its own, "d", and the object to
    // read it into may have to be created first.
    if (v < 24) {
        if (!root->HasDynamicData())
            root->CreateDynamicData();
        if (!step("加载取费定额出错",
                  root->GetDynamicData()->LoadfromStroage(stg, QStringLiteral("d"), v)))
            return false;
    }
    if (!step("加载费用出错", FeeList->LoadfromStroage(stg, QStringLiteral("fee"), v)))
        return false;
    if (!step("加载计算选项出错", FileCalcOption->LoadfromStroage(stg, QStringLiteral("o"), v)))
        return false;
    if (!step("加载数据池出错", DataPool->LoadfromStroage(stg, QStringLiteral("data"), v)))
        return false;
    // Before version 67 the tender identifiers are taken from the "ID=GUID" lines of
    // TenderGuidList. A line "12=abc" gives the node with ID 12 the TenderGUID "abc"; nodes
    // without a line keep theirs. This needs the node tree and the list from the base load, hence
    // its place near the end.
    if (v < 67 && root->IsTender && !TenderGuidList.isEmpty()) {
        auto apply = [this](TObjectNode* ANode) {
            QString guid;
            if (TenderGuidOf(QString::number(ANode->ID), guid))
                ANode->TenderGUID = guid;
        };
        ForEachNode(root, apply);
        // The walk above follows object nodes; this one adds the direct children of the custom
        // data of each structure node.
        ForEachStructNode(root, [&](TStructNode* ANode) {
            for (int i = 0; i < ANode->CustomData->NodeCount(); ++i)
                apply(ANode->CustomData->Nodes(i));
        });
    }
    return ok;
}

bool TProjectFile::SavetoStroage(cfb::Storage* AStorage, const QString& AName, int AVersion) {
    const int v = AVersion;
    // A template stream in the other form than the target version calls for (plain below 40,
    // compressed from 40 on) would be unreadable after a verbatim copy: read it first, so
    // that it is written in the target's form.
    if (!fTemplateLoaded && (fLoadedVersion < 40) != (v < 40) && OpenStorage() &&
        OpenStorage()->hasStream(QStringLiteral("t")))
        SetTemplateLoaded(true);
    if (!TBaseFile::SavetoStroage(AStorage, AName, AVersion))
        return false;
    TStructRoot* root = StructRoot();
    // The old form has room for one page: the first of the list is written, or an empty page when
    // there is none, so that stream "i" exists for the reader.
    if (v < 19) {
        TFileInfoList* list = root->OwnFileInfoList();
        TFileInfo empty;
        TFileInfo* page = list && list->GetItemCount() > 0 ? list->GetItems(0) : &empty;
        if (!page->SavetoStroage(AStorage, QStringLiteral("i"), v))
            return false;
    }
    // Without dynamic data there is nothing to write, and stream "d" is left out.
    if (v < 24 && root->GetDynamicData() &&
        !root->GetDynamicData()->SavetoStroage(AStorage, QStringLiteral("d"), v))
        return false;
    if (!FeeList->SavetoStroage(AStorage, QStringLiteral("fee"), v) ||
        !FileCalcOption->SavetoStroage(AStorage, QStringLiteral("o"), v) ||
        !DataPool->SavetoStroage(AStorage, QStringLiteral("data"), v))
        return false;
    // A tree that was read is written anew; otherwise its stored bytes are copied. Saving a
    // version 39 file as version 40 comes here once the tree could be read, because 39 < 40 is
    // true and 40 < 40 is false. Going from 41 to 50 gives false on both sides, so an unread tree
    // is copied.
    if (fTemplateLoaded) {
        TtheMemoryStream memory;
        if (!fTemplateNodeRoot->SaveToStream(&memory, v)) {
            LastError = QStringLiteral("保存模板出错");
            return false;
        }
        // Matches ReadTemplateTree, which decompresses from version 40 on and takes older streams
        // as plain.
        if (v >= 40 && !CompressStream(&memory))
            return false;
        if (!AStorage->writeStream(QStringLiteral("t"), memory.Bytes()))
            return false;
    } else if (cfb::Storage* own = OpenStorage(); own && own->hasStream(QStringLiteral("t"))) {
        // Never read: the stored bytes go back unchanged.
        if (!CopyOleStream(own, QStringLiteral("t"), AStorage, QStringLiteral("t")))
            return false;
    }
    // Called last and only when the steps above succeeded, so the handler finds the document's
    // streams already in the target storage.
    if (OnSaveToStorage)
        OnSaveToStorage(AStorage);
    return true;
}

// ---- template tree -----------------------------------------------------------------------------

bool TProjectFile::ReadTemplateTree() {
    // Raised before reading, because a document without storage or without stream "t" also counts
    // as loaded: its template is the tree built by the constructor. A failed read takes the flag
    // back below.
    fTemplateLoaded = true;
    cfb::Storage* stg = OpenStorage();
    if (!stg)
        return true;
    const std::optional<QByteArray> stored = stg->readStream(QStringLiteral("t"));
    if (!stored)
        return true;
    TtheMemoryStream memory(*stored);
    bool ok = fLoadedVersion < 40 || DecompressStream(&memory);
    if (ok) {
        // The tree must be read from the start, wherever decompression left the position.
        memory.seek(0);
        try {
            ok = fTemplateNodeRoot->LoadfromStream(&memory);
        } catch (const TBudgetException&) {
            ok = false;
        }
    }
    // With the flag down, a later save copies the stored stream and does not write a half-read
    // tree over it.
    if (!ok)
        fTemplateLoaded = false;
    return ok;
}

void TProjectFile::SetTemplateLoaded(bool Value) {
    if (Value == fTemplateLoaded)
        return;
    // The result of the read is not returned; a caller sees from the flag whether the tree is
    // there.
    if (Value)
        ReadTemplateTree();
    else
        fTemplateLoaded = false;
}

void TProjectFile::SetTemplateMode(bool Value) {
    if (Value == fTemplateMode)
        return;
    // The tree is read when the mode is first switched on, so projects that never show the
    // template do not pay for it.
    if (Value && !fTemplateLoaded)
        ReadTemplateTree();
    fTemplateMode = Value;
}

void TProjectFile::ClearHistoryData() {
    BillIndexCode->Clear();
    TenderGuidList.clear();
    HashTable->Clear();
    // Switching the mode on also reads the template tree, so that its summaries can be emptied
    // below. The mode stays on afterwards.
    SetTemplateMode(true);
    auto empty = [](TStructNode* ANode) {
        // Nodes without a summary list are passed over.
        if (auto* list = SummaryOf(ANode)) {
            list->ItemClear();
            list->dcItemClear();
        }
    };
    ForEachStructNode(StructRoot(), empty);
    ForEachStructNode(fTemplateNodeRoot.get(), empty);
}

// ---- calculation -------------------------------------------------------------------------------

void TProjectFile::Calculate() {
    const bool oldBatch = BatchCalc;
    const bool oldAuto = FileRule->HasAutoCalc;
    // Automatic calculation is off for the whole run; the guard below puts the old setting back.
    FileRule->HasAutoCalc = false;
    struct TRestore {
        TProjectFile* F;
        bool Batch, Auto;
        // Runs on every way out, exceptions included. HasAutoCalc is restored first, so the
        // OnAfterCalc handler sees the usual setting. NeedRecalc is cleared after the handler,
        // which also drops a request raised by it. BatchCalc returns to its value at entry.
        ~TRestore() {
            F->FileRule->HasAutoCalc = Auto;
            if (F->CanFire(F->OnAfterCalc))
                F->OnAfterCalc(F, false);
            F->NeedRecalc = false;
            F->BatchCalc = Batch;
        }
    } restore{this, oldBatch, oldAuto};
    if (CanFire(OnBeforeCalc))
        OnBeforeCalc(this, false);
    // Dynamic data is calculated for the whole structure first, so the whole-file list below runs
    // on finished values.
    ForEachStructNode(StructRoot(), [](TStructNode* ANode) {
        if (ANode->HasDynamicData())
            ANode->GetDynamicData()->Calculate();
    });
    RunWholeFileCalcList();
}

// ---- services ----------------------------------------------------------------------------------

bool TProjectFile::CanAddChild(int AParent, int AChild) const {
    // The locks come first and hold for any parent; after them the parent's kind decides, partly
    // through the document's options.
    const TFileCalcOption& o = *FileCalcOption;
    if (AChild == saBill && o.LockBill)
        return false;
    // This lock needs both conditions: in a project that is not a tender, LockTenderProject has no
    // effect here.
    if ((AChild == saPart || AChild == saBill) && StructRoot()->IsTender &&
        FileRule->LockTenderProject)
        return false;
    // Only parts, bills and the range from saRation to saJX depend on the options; other kinds are
    // accepted. The range test relies on the numeric order of the kinds.
    auto byOptions = [AChild](bool APart, bool ABill, bool ARation) {
        if (AChild == saPart)
            return APart;
        if (AChild == saBill)
            return ABill;
        if (AChild >= saRation && AChild <= saJX)
            return ARation;
        return true;
    };
    switch (AParent) {
    case saNone:
    case saBlank:
        return false;
    case saRoot:
    case saUnit:
    case saPro:
        // Compares the kind's number: 6 to 14 are refused, while 5 and 15 are accepted.
        return AChild < 6 || AChild > 14;
    case saSheet:
        return byOptions(o.SheetAllowAddPart, o.SheetAllowAddBill, o.SheetAllowAddRation);
    case saPart:
        return byOptions(o.PartAllowPart, o.PartAllowBill, o.PartAllowRation);
    case saBill:
    case saRation:
        // Nothing that structures the page may go below a bill or a ration, but a ration may.
        return AChild != saPart && AChild != saBill;
    case saBasic:
    case saCL:
    case saJX:
        // Stricter than the case above: a ration is refused too.
        return AChild != saPart && AChild != saBill && AChild != saRation;
    case saRG:
    case saZC:
    case saSB:
        // These kinds are leaves and take no children.
        return false;
    default:
        return true;
    }
}

void TProjectFile::GetClientSystem(const QString& ACode, QVariant& AValue) {
    // Without a handler AValue stays as the caller set it. With one it is replaced, so a code the
    // handler does not answer turns it into an invalid QVariant.
    if (!OnGetClientSystem)
        return;
    QVariant value;
    OnGetClientSystem(ACode, value);
    AValue = value;
}

IObjectNode* TProjectFile::CreateNode(int32_t ANodeType) {
    std::unique_ptr<TObjectNode> node = CreateObjectNode(ANodeType);
    if (!node)
        return nullptr;
    node->SetBaseFile(this);
    // Only the address is kept here, for the destructor; ownership passes on in the next line. It
    // must be noted before the move, after which node is null.
    fFreeNodes.push_back(node.get());
    return HoldUnattachedNode(std::move(node));
}

void TProjectFile::NextBillCode(TObjectNode* ABill) {
    if (!ABill || !ABill->View)
        return;
    // The base is the code in the bill's data values, not the displayed one, which may already
    // carry a number.
    const QString base = ABill->DataValues().Code;
    // A bill without a library code has nothing to be numbered behind.
    if (base.isEmpty() || !ABill->View->Code.contains(base))
        return;
    const qint32 last = BillIndexCode->ValueOf(base);
    qint32 n = 1;
    // A value of 0 or less means no number was given yet. Modify is tried first, as the base may
    // already have an entry, and Add follows when Modify reports false.
    if (last <= 0) {
        if (!BillIndexCode->Modify(base, 1))
            BillIndexCode->Add(base, 1);
    } else {
        n = last + 1;
        BillIndexCode->Modify(base, n);
    }
    // Pads to at least three digits: 7 gives "007", 42 gives "042", 100 gives "100" and 1000 stays
    // "1000".
    const QString suffix = n <= 9 ? QStringLiteral("00%1").arg(n)
                           : n <= 99 ? QStringLiteral("0%1").arg(n)
                                     : QString::number(n);
    // The code is rebuilt from the base, so numbers do not pile up: with base "0101" and last
    // number 2, a displayed "0101001" becomes "0101003".
    ABill->View->Code = base + suffix;
}

IStructNode* TProjectFile::GetTemplateNodeRoot() {
    // Does not read the stored template; a caller that needs its contents must have it loaded
    // first.
    return QueryInterfaceAs<IStructNode>(static_cast<ICalcNode*>(fTemplateNodeRoot.get()));
}

IObjectNode* TProjectFile::GetCustomData() {
    return static_cast<IObjectNode*>(StructRoot()->CustomData.get());
}

void TProjectFile::SetLockBill(bool AValue) { FileCalcOption->LockBill = AValue; }

IFileCalcOption* TProjectFile::GetFileCalcOption() { return FileCalcOption.get(); }

model::IInterface* TProjectFile::GetTenderFileInfo() {
    return static_cast<ICustomNode*>(TenderFileInfo.get());
}

// ---- model hooks -------------------------------------------------------------------------------

model::TBudgetStroage* TProjectFile::GetFeeListObject() { return FeeList.get(); }

void TProjectFile::FeeRecordChanged(model::TNodeFee* AFee) {
    // Set before the event, so that a handler which calculates at once leaves the flag cleared.
    NeedRecalc = true;
    // The handler gets null when the record is not a TFee.
    if (CanFire(OnFeeChanged))
        OnFeeChanged(dynamic_cast<TFee*>(AFee), HasAutoCalc());
}

model::TNodeFee* TProjectFile::StructFee(TObjectNode* AStructNode) {
    auto* node = dynamic_cast<TStructNode*>(AStructNode);
    if (!node)
        return nullptr;
    // Blanks around the trade symbol come with imported and hand-typed units.
    const QString code = rtl::Trim(node->BidStr);
    // A unit without a trade symbol, or with blanks only, uses the record coded "@"; " A " is
    // looked up as "A".
    return FeeList->GetItemsByCode(code.isEmpty() ? QStringLiteral("@") : code);
}

bool TProjectFile::TenderGuidOf(const QString& AId, QString& AGuid) const {
    // The "=" belongs to the prefix, so ID 1 does not match the line "12=abc". The first matching
    // line wins, and AGuid stays untouched when there is none.
    const QString prefix = AId + u'=';
    for (const QString& line : TenderGuidList)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            AGuid = line.mid(prefix.size());
            return true;
        }
    return false;
}

TObjData* TProjectFile::DataPoolRecord(int ADataid) {
    // A negative id stands for no record. The pointer returned stays owned by the pool's item.
    TDataItem* item = ADataid >= 0 ? DataPool->GetItem(ADataid) : nullptr;
    return item ? item->Data.get() : nullptr;
}

void TProjectFile::DataPoolTakeOver(TObjectNode* ANode) { DataPool->AddToDataList(ANode); }

model::TCalcNode* TProjectFile::FeeTrackCalcNode() { return FeeTrack.get(); }

// The option getters read FileCalcOption on each call, so a changed option takes effect with the
// next question.
bool TProjectFile::OneUnitExchange() const { return FileCalcOption->OneUnitExchange; }
bool TProjectFile::BillFixPriceAdjustAmount() const {
    return FileCalcOption->BillFixPriceAdjustAmount;
}
bool TProjectFile::BillAutoincIdx() const { return FileCalcOption->BillAutoincIdx; }
void TProjectFile::SetBillAutoincIdx(bool AValue) { FileCalcOption->BillAutoincIdx = AValue; }
bool TProjectFile::BillAmountPos() const { return FileCalcOption->BillAmountPos; }
bool TProjectFile::AddRationAmountQ() const { return FileCalcOption->AddRationAmountQ; }
bool TProjectFile::UnitExchange() const { return FileCalcOption->UnitExchange; }
bool TProjectFile::RationAmountPos() const { return FileCalcOption->RationAmountPos; }

}  // namespace qv::documents
