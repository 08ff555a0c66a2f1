#include "documents/library/data_index.h"

#include "documents/files/base_file.h"
#include "documents/library/library_database.h"
#include "documents/files/version.h"
#include "model/nodes/bill_node.h"
#include "model/core/budget_utils.h"
#include "model/core/shared_texts.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/core/string_hash.h"
#include "model/structure/struct_root.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"


namespace qv::documents {

using namespace qv::model;

namespace {

constexpr int HashBuckets = 256;
const QString AnyCode = QStringLiteral("*");
constexpr QChar FieldSeparator = u'\\';

// The smallest stored entry: four strings and five integers of two bytes each.
constexpr qint64 MinEntryBytes = 18;
// The smallest stored guide record: two integers.
constexpr qint64 MinGuideBytes = 4;
constexpr qint64 MinStringBytes = 2;

// Field AIndex of an entry text (counted from 0); ARest takes everything after the
// separator before it, further separators included.
QString TextField(const QString& AText, int AIndex, bool ARest = false) {
    int start = 0;
    for (int i = 0; i < AIndex; ++i) {
        const int at = AText.indexOf(FieldSeparator, start);
        if (at < 0)
            return {};
        start = at + 1;
    }
    if (ARest)
        return AText.mid(start);
    const int end = AText.indexOf(FieldSeparator, start);
    return end < 0 ? AText.mid(start) : AText.mid(start, end - start);
}

double FieldNumber(const QString& AField) { return rtl::StrToFloatDef(rtl::Trim(AField), 0); }

QString PriceText(double APrice) { return rtl::FloatToStrFixed(APrice, 2); }

QString EntryText(const QString& AName, const QString& ASpec, const QString& AUnits,
                  double APrice, double ANewPrice) {
    return AName + FieldSeparator + ASpec + FieldSeparator + AUnits + FieldSeparator +
           PriceText(APrice) + FieldSeparator + PriceText(ANewPrice);
}

// A library entry reads the node's library record, a project entry its working values.
QString NodeCode(TObjectNode* ANode, bool ALibrary) {
    if (ALibrary && !ANode->DataValues().Code.isEmpty())
        return ANode->DataValues().Code;
    return ANode->View->GetCode();
}

bool IsLibraryKind(TFileType AType) {
    return AType == ftBill || AType == ftRation || AType == ftBasic;
}

void ClearTreeIds(TObjectNode* ANode) {
    ANode->TreeId = -1;
    for (int i = 0; i < ANode->NodeCount(); ++i)
        ClearTreeIds(ANode->Nodes(i));
}

// The first line of a page's subtree (pre-order, analysis lines and their children
// skipped) whose code equals ACode, letter case ignored.
TObjectNode* FindLineByCode(TObjectNode* ANode, const QString& ACode, bool ALibrary) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (child->IsAnalysis())
            continue;
        if (rtl::SameText(NodeCode(child, ALibrary), ACode))
            return child;
        if (TObjectNode* found = FindLineByCode(child, ACode, ALibrary))
            return found;
    }
    return nullptr;
}

}  // namespace

// ---- entries ---------------------------------------------------------------------------------

void TDataIndexItem::Assign(const TDataIndexItem& AIndex) {
    fastCode = AIndex.fastCode;
    Code = AIndex.Code;
    Level = AIndex.Level;
    Attrib = AIndex.Attrib;
    Objectid = AIndex.Objectid;
    Text = AIndex.Text;
    BlockName = AIndex.BlockName;
    Treeid = AIndex.Treeid;
    NodeType = AIndex.NodeType;
    Selected = AIndex.Selected;
    GuideText = AIndex.GuideText;
}

void TDataIndexItem::AssignGuide(const TBillZYItemRec& ARecord, const QString& AGuideText) {
    Code = ARecord.fCode;
    Attrib = ARecord.fCode == AnyCode ? saPart : saRation;
    Text = EntryText(ARecord.fName, QString(), ARecord.fUnits, ARecord.Price, 0);
    Objectid = -1;
    Level = -1;
    Treeid = -1;
    NodeType = ntNone;
    Selected = ARecord.fSelected;
    GuideText = AGuideText;
}

QString TDataIndexItem::GetName() const {
    return Text.contains(FieldSeparator) ? TextField(Text, 0) : QString();
}

QString TDataIndexItem::GetSpecName() const { return TextField(Text, 1); }

// Bill units may themselves hold a separator ("m3\m2"): a bill text with more than four
// separators spans its unit over two fields, and its prices follow one field later.
static bool BillUnitSpansTwoFields(const TDataIndexItem& AItem) {
    return AItem.Attrib == saBill && AItem.Text.count(FieldSeparator) > 4;
}

QString TDataIndexItem::GetUnits() const {
    if (BillUnitSpansTwoFields(*this))
        return TextField(Text, 2) + FieldSeparator + TextField(Text, 3);
    return TextField(Text, 2);
}

double TDataIndexItem::GetPrice() const {
    return FieldNumber(TextField(Text, BillUnitSpansTwoFields(*this) ? 4 : 3));
}

double TDataIndexItem::GetNewPrice() const {
    return FieldNumber(TextField(Text, BillUnitSpansTwoFields(*this) ? 5 : 4, true));
}

int TDataIndexItem::Index() const { return Owner ? Owner->Index(this) : -1; }

TBillZyItemIndex* TDataIndexItem::GetBillZyItemIndex() const {
    const int position = Index();
    return position < 0 ? nullptr : Owner->FindBillZyItemIndex(position);
}

// ---- index -----------------------------------------------------------------------------------

TDataIndex::TDataIndex(TBaseFile* AOwner)
    : Owner(AOwner), fHash(std::make_unique<TzpStringHash>(HashBuckets)) {
    fileType = OwnerFileType();
}

TDataIndex::~TDataIndex() = default;

TDataIndexItem* TDataIndex::GetItems(int AIndex) const {
    return AIndex >= 0 && AIndex < GetItemCount() ? fItems[size_t(AIndex)].get() : nullptr;
}

int TDataIndex::Index(const TDataIndexItem* AEntry) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (fItems[size_t(i)].get() == AEntry)
            return i;
    return -1;
}

TDataIndexItem* TDataIndex::AddItem(std::unique_ptr<TDataIndexItem> AEntry) {
    AEntry->Owner = this;
    fItems.push_back(std::move(AEntry));
    HashEntry(GetItemCount() - 1);
    return fItems.back().get();
}

TBillZyItemIndex* TDataIndex::GetBillZyItemIndexs(int AIndex) const {
    return AIndex >= 0 && AIndex < GetBillZyItemIndexCount() ? fGuides[size_t(AIndex)].get()
                                                             : nullptr;
}

TBillZyItemIndex* TDataIndex::FindBillZyItemIndex(int AEntryIndex) const {
    for (const auto& guide : fGuides)
        if (guide->EntryIndex == AEntryIndex)
            return guide.get();
    return nullptr;
}

std::vector<const TBillZyItemIndex*> TDataIndex::GuidesByEntry() const {
    std::vector<const TBillZyItemIndex*> guides(size_t(GetItemCount()), nullptr);
    for (const auto& guide : fGuides)
        if (guide->EntryIndex >= 0 && guide->EntryIndex < GetItemCount() && !guides[size_t(guide->EntryIndex)])
            guides[size_t(guide->EntryIndex)] = guide.get();
    return guides;
}

TBillZyItemIndex* TDataIndex::AddBillZyItemIndex(int AEntryIndex) {
    auto guide = std::make_unique<TBillZyItemIndex>();
    guide->EntryIndex = AEntryIndex;
    fGuides.push_back(std::move(guide));
    return fGuides.back().get();
}

// ---- lookups ---------------------------------------------------------------------------------

bool TDataIndex::IgnoresLeadingZeros() const {
    return LibraryItem && LibraryItem->Owner && LibraryItem->Owner->IgnoreLeadingZeros;
}

QString TDataIndex::CodeKey(const QString& ACode) const {
    const QString upper = ACode.toUpper();
    return IgnoresLeadingZeros() ? TrimLeadingZeros(upper) : upper;
}

void TDataIndex::HashEntry(int APosition) {
    const QString& code = fItems[size_t(APosition)]->Code;
    if (code.isEmpty() || code == AnyCode)
        return;
    const QString key = CodeKey(code);
    // The first entry of a code keeps it.
    if (fHash->ValueOf(key) < 0)
        fHash->Add(key, APosition);
}

void TDataIndex::RebuildHash() const {
    fHash->Clear();
    fHashIgnoresZeros = IgnoresLeadingZeros();
    for (int i = 0; i < GetItemCount(); ++i)
        const_cast<TDataIndex*>(this)->HashEntry(i);
}

int TDataIndex::FindCode(const QString& ACode) const {
    if (fHashIgnoresZeros != IgnoresLeadingZeros())
        RebuildHash();
    const int position = fHash->ValueOf(CodeKey(ACode));
    return position >= 0 && position < GetItemCount() ? position : -1;
}

TDataIndexItem* TDataIndex::IndexOf(const QString& ACode) const {
    return GetItems(FindCode(ACode));
}

TObjectNode* TDataIndex::GetNodeByCodeIn(TStructNode* ARoot, const QString& ACode) {
    if (!ARoot)
        return nullptr;
    const TDataIndexItem* entry = IndexOf(ACode);
    if (!entry)
        return nullptr;
    const bool library = IsLibraryKind(fileType);
    if (entry->BlockName.isEmpty()) {
        for (int i = 0; i < ARoot->NodeCount(); ++i)
            if (rtl::SameText(NodeCode(ARoot->Nodes(i), library), ACode))
                return ARoot->Nodes(i);
        return nullptr;
    }
    TSheetNode* page = TBaseFile::SheetNodeByPath(ARoot, entry->BlockName);
    if (!page)
        return nullptr;
    // A page still in the work copy has no lines in memory yet.
    if (!page->GetIsReLoad())
        if (auto* unit = dynamic_cast<TStructNode*>(page->ParentNode()))
            unit->LoadAllSheetsByLazy();
    return FindLineByCode(page, ACode, library);
}

// ---- building ------------------------------------------------------------------------------

void TDataIndex::ClearDataIndex() {
    fItems.clear();
    fGuides.clear();
    fHash->Clear();
    fHashIgnoresZeros = IgnoresLeadingZeros();
}

void TDataIndex::AddNodeEntry(TObjectNode* ANode, const QString& APath, bool ALibrary,
                              int& ACounter) {
    ANode->TreeId = ACounter++;
    auto entry = std::make_unique<TDataIndexItem>(this);
    // Read without making: a node without a library record reads as a fresh one, and a
    // save must not give every node of the project a record it never had.
    const TObjData& data = ANode->DataValues();
    const TObjView& view = *ANode->View;
    entry->fastCode = view.GetFastCode();
    entry->Code = NodeCode(ANode, ALibrary);
    entry->Attrib = ANode->Attrib;
    entry->Objectid = ANode->ID;
    entry->Level = ANode->Level;
    entry->Treeid = ANode->TreeId;
    entry->NodeType = ANode->NodeType;
    entry->BlockName = APath;
    const double newPrice = FloatEquals(view.Price, 0) ? data.Price : view.Price;
    // Lines of one resource at one price have equal texts: inside the build's scope they
    // share one (a project has an entry for every line).
    if (ALibrary)
        entry->Text = SharedText(EntryText(data.Name.isEmpty() ? view.GetName() : data.Name,
                                           data.Specname, data.Units, data.Price, newPrice));
    else
        entry->Text = SharedText(EntryText(view.GetName(), view.SpecName, view.GetUnits(),
                                           data.Price, newPrice));
    AddItem(std::move(entry));
    if (ANode->Attrib != saBill)
        return;
    if (auto* bill = dynamic_cast<TBillNode*>(ANode); bill && bill->ZyItemCount() > 0) {
        TBillZyItemIndex* guide = AddBillZyItemIndex(GetItemCount() - 1);
        for (int i = 0; i < bill->ZyItemCount(); ++i)
            guide->GuideCodes << text::cp936LeftBytes(bill->ZyItems(i)->fCode, GuideCodeBytes);
    }
}

void TDataIndex::VisitNode(TObjectNode* ANode, const QString& APath, bool ALibrary,
                           int& ACounter) {
    // Nodes without an entry carry no tree id, so that a fetch by tree id can never meet a
    // number left from an earlier build.
    if (ANode->IsAnalysis()) {
        ClearTreeIds(ANode);
        return;
    }
    AddNodeEntry(ANode, APath, ALibrary, ACounter);
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        const int k = i + 1;
        if (child->NodeType == ntStruct)
            VisitNode(child, APath + FieldSeparator + u'u' + QString::number(k), ALibrary, ACounter);
        else if (child->NodeType == ntSheet)
            VisitNode(child, APath + FieldSeparator + u's' + QString::number(k), ALibrary, ACounter);
        else if (child->Attrib == saZC && ANode->Attrib == saRation)
            ClearTreeIds(child);
        else
            VisitNode(child, APath, ALibrary, ACounter);
    }
}

void TDataIndex::CreateDataIndexFrom(TStructRoot* ARoot, bool ALibrary, const TVersion* AVersion) {
    ClearDataIndex();
    if (!ARoot)
        return;
    int counter = 0;
    {
        const TSharedTextsScope sharedTexts;
        VisitNode(ARoot, QString(), ALibrary, counter);
    }
    if (AVersion && AVersion->ProductNo == ARoot->DataIndexStamp1 &&
        AVersion->ModuleNo == ARoot->DataIndexStamp2) {
        ProductStamp = AVersion->ProductNo;
        ModuleStamp = AVersion->ModuleNo;
    } else {
        ProductStamp = -2;
        ModuleStamp = -2;
    }
}

// ---- stored form -----------------------------------------------------------------------------

bool TDataIndex::SaveToStream(QIODevice* AStream, int Aver) {
    // Written straight into the stream: a project's index is as long as its lines, and a copy
    // of it would be held beside the stream at the save's peak.
    try {
        filer::TWriter w(AStream);
        w.WriteInteger(Aver);
        w.WriteInteger(fileType);
        w.WriteInteger(filever);
        w.WriteBoolean(hasDelUnComparessfile);
        auto writeEntry = [&](const TDataIndexItem& e) {
            w.WriteString(e.fastCode);
            w.WriteString(e.Code);
            w.WriteInteger(e.Level);
            w.WriteInteger(e.Attrib);
            w.WriteInteger(e.Objectid);
            w.WriteString(e.Text);
            w.WriteString(e.BlockName);
            w.WriteInteger(e.Treeid);
            w.WriteInteger(e.NodeType);
            if (Aver > 12)
                w.WriteBoolean(e.Selected);
            if (Aver == 50)
                w.WriteInteger(-1);
        };
        // Before version 49 guide codes travel as pseudo entries right after their bill.
        const bool pseudo = Aver < 49;
        int count = GetItemCount();
        // Each entry's guide from one pass over the guides, not a search of every guide for
        // every entry.
        std::vector<const TBillZyItemIndex*> guideOf;
        if (pseudo) {
            guideOf = GuidesByEntry();
            for (const auto& guide : fGuides)
                if (GetItems(guide->EntryIndex))
                    count += int(guide->GuideCodes.size());
        }
        w.WriteInteger(count);
        for (int i = 0; i < GetItemCount(); ++i) {
            writeEntry(*fItems[size_t(i)]);
            const TBillZyItemIndex* guide = pseudo ? guideOf[size_t(i)] : nullptr;
            for (const QString& code : guide ? guide->GuideCodes : QStringList()) {
                TDataIndexItem item;
                item.Code = code;
                item.Level = -1;
                item.Treeid = -1;
                writeEntry(item);
            }
        }
        if (Aver > 33) {
            w.WriteInteger(ProductStamp);
            w.WriteInteger(ModuleStamp);
        }
        if (Aver > 50) {
            w.WriteInteger(GetBillZyItemIndexCount());
            for (const auto& guide : fGuides) {
                w.WriteInteger(guide->EntryIndex);
                w.WriteInteger(int(guide->GuideCodes.size()));
                for (const QString& code : guide->GuideCodes)
                    w.WriteString(code);
            }
        }
        w.FlushBuffer();
    } catch (const filer::EWriteError&) {
        return false;
    }
    return true;
}

bool TDataIndex::ReadEntries(QIODevice* AStream) {
    filer::TReader r(AStream);
    const int v = ReadStreamVersion(r);
    const TFileType type = TFileType(uint8_t(r.ReadInteger()));
    const int version = r.ReadInteger();
    const bool deleted = r.ReadBoolean();
    fileType = type;
    filever = version;
    hasDelUnComparessfile = deleted;
    ClearDataIndex();

    const int count = r.ReadInteger();
    if (count < 0 || count > r.BytesLeft() / MinEntryBytes)
        return false;
    int lastBill = -1;
    for (int i = 0; i < count; ++i) {
        auto e = std::make_unique<TDataIndexItem>(this);
        e->fastCode = r.ReadString();
        e->Code = r.ReadString();
        e->Level = r.ReadInteger();
        e->Attrib = TAttrib(uint8_t(r.ReadInteger()));
        e->Objectid = r.ReadInteger();
        e->Text = r.ReadString();
        e->BlockName = r.ReadString();
        e->Treeid = r.ReadInteger();
        e->NodeType = TNodeType(uint8_t(r.ReadInteger()));
        if (v > 12)
            e->Selected = r.ReadBoolean();
        if (v == 50)
            r.ReadInteger();
        if (v > 48 || e->NodeType != ntNone || e->Objectid != -1 || lastBill < 0) {
            if (v < 49 && e->NodeType == ntBill)
                lastBill = GetItemCount();
            AddItem(std::move(e));
            continue;
        }
        // An older guide item stored as a pseudo entry after its bill.
        TBillZyItemIndex* guide = nullptr;
        for (auto it = fGuides.rbegin(); it != fGuides.rend() && !guide; ++it)
            if ((*it)->EntryIndex == lastBill)
                guide = it->get();
        if (!guide)
            guide = AddBillZyItemIndex(lastBill);
        guide->GuideCodes << text::cp936LeftBytes(e->Code, GuideCodeBytes);
    }
    if (v > 33) {
        ProductStamp = r.ReadInteger();
        ModuleStamp = r.ReadInteger();
    }
    if (v > 50) {
        const int guides = r.ReadInteger();
        if (guides < 0 || guides > r.BytesLeft() / MinGuideBytes)
            return false;
        fGuides.clear();
        for (int i = 0; i < guides; ++i) {
            const int entry = r.ReadInteger();
            const int n = r.ReadInteger();
            if (n < 0 || n > r.BytesLeft() / MinStringBytes)
                return false;
            TBillZyItemIndex* guide = AddBillZyItemIndex(entry);
            for (int j = 0; j < n; ++j)
                guide->GuideCodes << text::cp936LeftBytes(r.ReadString(), GuideCodeBytes);
        }
    }
    return true;
}

bool TDataIndex::LoadfromStream(QIODevice* AStream) {
    if (!AStream || !AStream->seek(0))
        return false;
    try {
        return ReadEntries(AStream);
    } catch (...) {
        // A too new version, a damaged stream or data that ends early.
        return false;
    }
}

}  // namespace qv::documents
