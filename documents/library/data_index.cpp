/*
 * Flattens a document tree into a list of entries, finds entries and tree nodes by code, and
 * writes and reads the list in several stream versions. A build walks the tree and fills packed
 * entries, which become entry objects when one is first asked for; entries read from a stream are
 * objects from the start. Both forms share one hash from code to entry position, so entries are
 * appended and not reordered. Guide codes lie beside the entries and refer to them by position.
 * Unpacking keeps the packed form for a write that may be running on another thread.
 */
#include "documents/library/data_index.h"

#include "documents/files/base_file.h"
#include "documents/library/library_database.h"
#include "documents/files/version.h"
#include "model/nodes/bill_node.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/core/string_hash.h"
#include "model/structure/struct_root.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QHash>


namespace qv::documents {

using namespace qv::model;

namespace {

constexpr int HashBuckets = 256;
// Many entries may carry this code, so it is kept out of the hash.
const QString AnyCode = QStringLiteral("*");
constexpr QChar FieldSeparator = u'\\';

// The smallest stored entry: four strings and five integers of two bytes each.
constexpr qint64 MinEntryBytes = 18;
// The smallest stored guide record: two integers.
constexpr qint64 MinGuideBytes = 4;
// The smallest stored string, an empty one; it bounds the number of guide codes a stream can still
// hold.
constexpr qint64 MinStringBytes = 2;

// Field AIndex of an entry text (counted from 0); ARest takes everything after the
// separator before it, further separators included.
QString TextField(const QString& AText, int AIndex, bool ARest = false) {
    int start = 0;
    for (int i = 0; i < AIndex; ++i) {
        const int at = AText.indexOf(FieldSeparator, start);
        // Too few separators give a null text, which the number getters then read as 0.
        if (at < 0)
            return {};
        // In "Pipe\DN50\m\12.50\0.00" field 1 starts at position 5, after the first separator, and
        // ends before the second: "DN50".
        start = at + 1;
    }
    if (ARest)
        return AText.mid(start);
    const int end = AText.indexOf(FieldSeparator, start);
    return end < 0 ? AText.mid(start) : AText.mid(start, end - start);
}

// A missing, empty or unreadable field counts as 0 instead of raising.
double FieldNumber(const QString& AField) { return rtl::StrToFloatDef(rtl::Trim(AField), 0); }

QString PriceText(double APrice) { return rtl::FloatToStrFixed(APrice, 2); }

QString EntryText(const QString& AName, const QString& ASpec, const QString& AUnits,
                  double APrice, double ANewPrice) {
    // Four separators are written even when fields are empty, because the getters find a field by
    // counting them. A name "Pipe" with no size, unit "m" and prices 12.5 and 0 gives
    // "Pipe\\m\12.50\0.00".
    return AName + FieldSeparator + ASpec + FieldSeparator + AUnits + FieldSeparator +
           PriceText(APrice) + FieldSeparator + PriceText(ANewPrice);
}

// A library entry reads the node's library record, a project entry its working values.
QString NodeCode(TObjectNode* ANode, bool ALibrary) {
    // A library record without a code falls back to the working code, so the line can still be
    // found.
    if (ALibrary && !ANode->DataValues().Code.isEmpty())
        return ANode->DataValues().Code;
    return ANode->View->GetCode();
}

bool IsLibraryKind(TFileType AType) {
    return AType == ftBill || AType == ftRation || AType == ftBasic;
}

// Marks a whole subtree as having no entry; -1 cannot meet a real tree id, as these count up from
// 0.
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
        // A node is compared before its children are searched, so a parent wins over a line below
        // it with the same code.
        if (rtl::SameText(NodeCode(child, ALibrary), ACode))
            return child;
        if (TObjectNode* found = FindLineByCode(child, ACode, ALibrary))
            return found;
    }
    return nullptr;
}

}  // namespace

// Each distinct text once, the entries as numbers. Text 0 is the null text and 1 the empty
// one, so that an unpacked entry reads as the one it was made from.
struct TDataIndex::TPackedEntries {
    struct TEntry {
        uint32_t FastCode, Code, Text, BlockName;
        int Level, Objectid, Treeid;
        TAttrib Attrib;
        TNodeType NodeType;
        bool Selected;
    };
    std::vector<TEntry> Entries;
    // The order of these two must match the fixed numbers 0 and 1 that Id answers; the first other
    // text gets number 2.
    std::vector<QString> Texts{QString(), QString(u""_qs)};
    // While the index is built: the number of each text.
    QHash<QString, uint32_t> Ids;
    // The last page path met and its number: the lines of a page share it.
    QString LastPath;
    uint32_t LastPathId = 0;

    uint32_t Id(const QString& AText) {
        // Null and empty texts compare equal as hash keys, so they are told apart here and never
        // enter Ids.
        if (AText.isEmpty())
            return AText.isNull() ? 0 : 1;
        auto it = Ids.constFind(AText);
        if (it == Ids.cend()) {
            // The size before the push is the position the text is about to take.
            it = Ids.insert(AText, uint32_t(Texts.size()));
            Texts.push_back(AText);
        }
        return *it;
    }
    uint32_t PathId(const QString& APath) {
        // Compares the shared string buffer, not the characters, which is cheap for the many lines
        // of one page. LastPath holds a reference, so its buffer cannot be freed and reused for
        // another path meanwhile. An equal path in another buffer just takes the longer way
        // through Id and gets the same number.
        if (!APath.isSharedWith(LastPath) || APath.isEmpty()) {
            LastPath = APath;
            LastPathId = Id(APath);
        }
        return LastPathId;
    }
    // Takes a number given out by Id of this same object; there is no range check. The reference
    // holds until Texts grows.
    const QString& Text(uint32_t AId) const { return Texts[AId]; }
};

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
    // The "*" code marks a heading among the guide items, which becomes a part; other codes stand
    // for rations.
    Attrib = ARecord.fCode == AnyCode ? saPart : saRation;
    Text = EntryText(ARecord.fName, QString(), ARecord.fUnits, ARecord.Price, 0);
    // A guide item has no node in a tree, so the id, level and tree id are all -1.
    Objectid = -1;
    Level = -1;
    Treeid = -1;
    NodeType = ntNone;
    Selected = ARecord.fSelected;
    GuideText = AGuideText;
}

QString TDataIndexItem::GetName() const {
    // A text without a separator has no fields; TextField would answer the whole text as field 0.
    return Text.contains(FieldSeparator) ? TextField(Text, 0) : QString();
}

QString TDataIndexItem::GetSpecName() const { return TextField(Text, 1); }

// Bill units may themselves hold a separator ("m3\m2"): a bill text with more than four
// separators spans its unit over two fields, and its prices follow one field later.
static bool BillUnitSpansTwoFields(const TDataIndexItem& AItem) {
    // "Digging\\m3\m2\10.00\12.00" has five separators: the unit is fields 2 and 3, the price is
    // field 4 and the new price field 5. With the usual four separators they are fields 2, 3 and
    // 4.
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
    // The last field takes the rest of the text, so a separator left in it makes the number
    // unreadable and gives 0.
    return FieldNumber(TextField(Text, BillUnitSpansTwoFields(*this) ? 5 : 4, true));
}

// Searches the owner's entries one by one; a loop over many entries should carry the position
// itself.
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

// Defined here, where the packed entries and the hash are complete types, as their unique pointers
// need for deletion.
TDataIndex::~TDataIndex() = default;

const TDataIndex::TPackedEntries* TDataIndex::PackedOnly() const {
    // The packed entries while they still stand for the index, else nullptr: nothing was built, or
    // the entry objects have taken over. The acquire pairs with the release in Unpack, so a thread
    // that sees the flag set also sees the finished objects.
    return fUnpacked.load(std::memory_order_acquire) ? nullptr : fPacked.get();
}

int TDataIndex::GetItemCount() const {
    // Counting does not unpack, so a build and a lookup that finds nothing make no entry objects.
    if (const TPackedEntries* packed = PackedOnly())
        return int(packed->Entries.size());
    return int(fItems.size());
}

// Const because the index reads the same before and after; just the form of its entries changes. A
// second call returns at once.
void TDataIndex::Unpack() const {
    const TPackedEntries* packed = PackedOnly();
    if (!packed)
        return;
    auto& items = const_cast<TDataIndex*>(this)->fItems;
    // Whatever fItems holds is dropped here, so nothing may be added to it while the packed form
    // is in force.
    items.clear();
    items.reserve(packed->Entries.size());
    for (const TPackedEntries::TEntry& e : packed->Entries) {
        auto item = std::make_unique<TDataIndexItem>(const_cast<TDataIndex*>(this));
        item->fastCode = packed->Text(e.FastCode);
        item->Code = packed->Text(e.Code);
        item->Level = e.Level;
        item->Attrib = e.Attrib;
        item->Objectid = e.Objectid;
        item->Text = packed->Text(e.Text);
        item->BlockName = packed->Text(e.BlockName);
        item->Treeid = e.Treeid;
        item->NodeType = e.NodeType;
        item->Selected = e.Selected;
        items.push_back(std::move(item));
    }
    // Set last: until then readers must go on using the packed entries, since the objects are not
    // complete.
    fUnpacked.store(true, std::memory_order_release);
}

TDataIndexItem* TDataIndex::GetItems(int AIndex) const {
    // Checked before unpacking, so the -1 of a failed search gives nullptr without making any
    // objects.
    if (AIndex < 0 || AIndex >= GetItemCount())
        return nullptr;
    Unpack();
    // The pointer stays good while entries are appended, because the list owns each entry
    // separately; ClearDataIndex ends it.
    return fItems[size_t(AIndex)].get();
}

// Looks for the very same object; an equal copy made with Assign gives -1.
int TDataIndex::Index(const TDataIndexItem* AEntry) const {
    Unpack();
    for (int i = 0; i < GetItemCount(); ++i)
        if (fItems[size_t(i)].get() == AEntry)
            return i;
    return -1;
}

TDataIndexItem* TDataIndex::AddItem(std::unique_ptr<TDataIndexItem> AEntry) {
    // Must come first: an entry added beside packed ones would not be counted, and a later
    // unpacking would clear it away.
    Unpack();
    AEntry->Owner = this;
    fItems.push_back(std::move(AEntry));
    // Hashed after the append, so the last position is that of the new entry.
    HashEntry(fItems.back()->Code, GetItemCount() - 1);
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
    // Positions read from a stream are stored as they come, so the range is checked here. An
    // occupied slot is kept, which gives the first guide as FindBillZyItemIndex does.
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
    // An index that belongs to no library database keeps leading zeros as part of the code.
    return LibraryItem && LibraryItem->Owner && LibraryItem->Owner->IgnoreLeadingZeros;
}

QString TDataIndex::CodeKey(const QString& ACode) const {
    // Storing and searching must both pass through this key; "ab1" and "AB1" meet because both
    // become "AB1".
    const QString upper = ACode.toUpper();
    return IgnoresLeadingZeros() ? TrimLeadingZeros(upper) : upper;
}

void TDataIndex::HashEntry(const QString& ACode, int APosition) {
    if (ACode.isEmpty() || ACode == AnyCode)
        return;
    const QString key = CodeKey(ACode);
    // The first entry of a code keeps it.
    if (fHash->ValueOf(key) < 0)
        fHash->Add(key, APosition);
}

void TDataIndex::RebuildHash() const {
    // Keys made under the other leading-zero setting would no longer be met by a search, so they
    // all go.
    fHash->Clear();
    fHashIgnoresZeros = IgnoresLeadingZeros();
    auto* self = const_cast<TDataIndex*>(this);
    // Codes are taken straight from the packed texts, so a rebuild does not unpack. Going up by
    // position keeps the first of several equal codes in front.
    if (const TPackedEntries* packed = PackedOnly()) {
        for (size_t i = 0; i < packed->Entries.size(); ++i)
            self->HashEntry(packed->Text(packed->Entries[i].Code), int(i));
        return;
    }
    for (int i = 0; i < GetItemCount(); ++i)
        self->HashEntry(fItems[size_t(i)]->Code, i);
}

int TDataIndex::FindCode(const QString& ACode) const {
    // The database may change its setting after the index was built or read, and this is where
    // that is noticed.
    if (fHashIgnoresZeros != IgnoresLeadingZeros())
        RebuildHash();
    const int position = fHash->ValueOf(CodeKey(ACode));
    return position >= 0 && position < GetItemCount() ? position : -1;
}

TDataIndexItem* TDataIndex::IndexOf(const QString& ACode) const {
    // No match passes -1 on and gives nullptr; a match unpacks the index.
    return GetItems(FindCode(ACode));
}

TObjectNode* TDataIndex::GetNodeByCodeIn(TStructNode* ARoot, const QString& ACode) {
    if (!ARoot)
        return nullptr;
    // The index tells which page holds the code, so the other pages need not be searched.
    const TDataIndexItem* entry = IndexOf(ACode);
    if (!entry)
        return nullptr;
    // Node codes are read from the library record or the working values according to the kind of
    // file, so that they agree with the codes in the index.
    const bool library = IsLibraryKind(fileType);
    // An entry without a path lies outside the pages; it is looked for among the root's direct
    // children.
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
    // The page is searched by code, not by tree id, so numbers left on the nodes by another build
    // do not matter.
    return FindLineByCode(page, ACode, library);
}

// ---- building ------------------------------------------------------------------------------

void TDataIndex::ClearDataIndex() {
    fItems.clear();
    // A running write reads these entries through a plain pointer, so the index must not be
    // cleared until it has ended.
    fPacked.reset();
    // Without this the next build's packed entries would be taken as already unpacked, and the
    // index would read as empty.
    fUnpacked.store(false, std::memory_order_release);
    fGuides.clear();
    fHash->Clear();
    // The empty hash is marked with the present setting, under which the coming entries are
    // hashed.
    fHashIgnoresZeros = IgnoresLeadingZeros();
}

void TDataIndex::AddNodeEntry(TObjectNode* ANode, const QString& APath, bool ALibrary,
                              int& ACounter) {
    // The counter starts at 0 and goes up once per entry, so in a fresh build the tree id is also
    // the entry's position.
    ANode->TreeId = ACounter++;
    // Read without making: a node without a library record reads as a fresh one, and a
    // save must not give every node of the project a record it never had.
    const TObjData& data = ANode->DataValues();
    const TObjView& view = *ANode->View;
    // CreateDataIndexFrom makes the packed entries before the walk begins; this must not be called
    // without them.
    TPackedEntries& packed = *fPacked;
    TPackedEntries::TEntry entry{};
    entry.FastCode = packed.Id(view.GetFastCode());
    const QString code = NodeCode(ANode, ALibrary);
    entry.Code = packed.Id(code);
    entry.Attrib = ANode->Attrib;
    entry.Objectid = ANode->ID;
    entry.Level = ANode->Level;
    entry.Treeid = ANode->TreeId;
    entry.NodeType = ANode->NodeType;
    entry.BlockName = packed.PathId(APath);
    entry.Selected = false;
    // A working price of zero counts as not set and repeats the stored one: 12.5 and 0 give
    // "12.50" twice, while 12.5 and 13 give "12.50" and "13.00".
    const double newPrice = FloatEquals(view.Price, 0) ? data.Price : view.Price;
    // A library record without a name borrows the working name; its size and unit stay empty if
    // they are empty.
    if (ALibrary)
        entry.Text = packed.Id(EntryText(data.Name.isEmpty() ? view.GetName() : data.Name,
                                         data.Specname, data.Units, data.Price, newPrice));
    else
        entry.Text = packed.Id(EntryText(view.GetName(), view.SpecName, view.GetUnits(),
                                         data.Price, newPrice));
    packed.Entries.push_back(entry);
    // Hashed after the push, since the position is taken from the count.
    HashEntry(code, GetItemCount() - 1);
    if (ANode->Attrib != saBill)
        return;
    // A bill without guide items gets no guide record, and a search for one answers nullptr.
    if (auto* bill = dynamic_cast<TBillNode*>(ANode); bill && bill->ZyItemCount() > 0) {
        TBillZyItemIndex* guide = AddBillZyItemIndex(GetItemCount() - 1);
        // Codes are cut to the stored width already here, so a built index holds the same codes as
        // one read back. Eight bytes are eight Latin letters or four Chinese characters.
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
    // The entry comes before those of the children, so a unit or page stands ahead of its lines
    // and the entries follow the tree from top to bottom.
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
    // Comes before the check of the root, so that building from nothing leaves an empty index and
    // not the old one.
    ClearDataIndex();
    if (!ARoot)
        return;
    // Made after the clearing, which would drop it; from here on the count and the hash work on
    // these entries.
    fPacked = std::make_unique<TPackedEntries>();
    int counter = 0;
    VisitNode(ARoot, QString(), ALibrary, counter);
    // What the build's lookups needed and the entries' spare room.
    fPacked->Ids = {};
    // Lets go of the last path's shared buffer; the entries need just its number.
    fPacked->LastPath = QString();
    fPacked->Entries.shrink_to_fit();
    fPacked->Texts.shrink_to_fit();
    // Both numbers must agree. If the record says 5 and 2 but the root 5 and 3, both stamps become
    // -2, not just the differing one.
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
        // The version goes first because it decides which of the later fields are there;
        // ReadEntries takes the fields in this same order, so the two must change together.
        w.WriteInteger(Aver);
        w.WriteInteger(fileType);
        w.WriteInteger(filever);
        w.WriteBoolean(hasDelUnComparessfile);
        auto writeFields = [&](const QString& AFastCode, const QString& ACode, int ALevel,
                               TAttrib AAttrib, int AObjectid, const QString& AText,
                               const QString& ABlockName, int ATreeid, TNodeType ANodeType,
                               bool ASelected) {
            w.WriteString(AFastCode);
            w.WriteString(ACode);
            w.WriteInteger(ALevel);
            w.WriteInteger(AAttrib);
            w.WriteInteger(AObjectid);
            w.WriteString(AText);
            w.WriteString(ABlockName);
            w.WriteInteger(ATreeid);
            w.WriteInteger(ANodeType);
            // The selection is stored from version 13 on.
            if (Aver > 12)
                w.WriteBoolean(ASelected);
            // Version 50 alone has one more integer after each entry, which ReadEntries reads and
            // drops.
            if (Aver == 50)
                w.WriteInteger(-1);
        };
        // Entry objects and packed entries go through the same field writer, so both forms give
        // the same bytes.
        auto writeEntry = [&](const TDataIndexItem& e) {
            writeFields(e.fastCode, e.Code, e.Level, e.Attrib, e.Objectid, e.Text, e.BlockName,
                        e.Treeid, e.NodeType, e.Selected);
        };
        // Decided once: the entries may be unpacked on the document's thread while this
        // write runs on a worker, and the packed ones stay as they are meanwhile.
        const TPackedEntries* packed = PackedOnly();
        auto writeItem = [&](int AIndex) {
            if (!packed) {
                writeEntry(*fItems[size_t(AIndex)]);
                return;
            }
            const TPackedEntries::TEntry& e = packed->Entries[size_t(AIndex)];
            writeFields(packed->Text(e.FastCode), packed->Text(e.Code), e.Level, e.Attrib,
                        e.Objectid, packed->Text(e.Text), packed->Text(e.BlockName), e.Treeid,
                        e.NodeType, e.Selected);
        };
        // Taken from the form chosen above and not from GetItemCount, so that count and entries
        // come from one source.
        const int items = packed ? int(packed->Entries.size()) : int(fItems.size());
        // Before version 49 guide codes travel as pseudo entries right after their bill.
        const bool pseudo = Aver < 49;
        int count = items;
        // Each entry's guide from one pass over the guides, not a search of every guide for
        // every entry.
        std::vector<const TBillZyItemIndex*> guideOf;
        if (pseudo) {
            guideOf = GuidesByEntry();
            // The count stands ahead of the entries, so the pseudo entries are added up
            // beforehand: 10 entries and one guide with 3 codes give 13.
            for (const auto& guide : fGuides)
                if (guide->EntryIndex >= 0 && guide->EntryIndex < items)
                    count += int(guide->GuideCodes.size());
        }
        w.WriteInteger(count);
        for (int i = 0; i < items; ++i) {
            writeItem(i);
            const TBillZyItemIndex* guide = pseudo ? guideOf[size_t(i)] : nullptr;
            for (const QString& code : guide ? guide->GuideCodes : QStringList()) {
                // A fresh entry has object id -1 and node type ntNone, and by these two
                // ReadEntries knows a pseudo entry; its place after the bill says whose code it
                // is.
                TDataIndexItem item;
                item.Code = code;
                item.Level = -1;
                item.Treeid = -1;
                writeEntry(item);
            }
        }
        // The stamps are stored from version 34 on.
        if (Aver > 33) {
            w.WriteInteger(ProductStamp);
            w.WriteInteger(ModuleStamp);
        }
        // From version 51 guides have a section of their own that names the entry by position;
        // versions 49 and 50 store them in neither form.
        if (Aver > 50) {
            w.WriteInteger(GetBillZyItemIndexCount());
            for (const auto& guide : fGuides) {
                w.WriteInteger(guide->EntryIndex);
                w.WriteInteger(int(guide->GuideCodes.size()));
                for (const QString& code : guide->GuideCodes)
                    w.WriteString(code);
            }
        }
        // Flushed inside the try, so that a failure on the last buffered bytes still gives false.
        // By then part of the data may already be in the stream.
        w.FlushBuffer();
    } catch (const filer::EWriteError&) {
        return false;
    }
    return true;
}

bool TDataIndex::ReadEntries(QIODevice* AStream) {
    filer::TReader r(AStream);
    const int v = ReadStreamVersion(r);
    // Kinds are held in one byte, so just the low byte of the stored integer is used.
    const TFileType type = TFileType(uint8_t(r.ReadInteger()));
    const int version = r.ReadInteger();
    const bool deleted = r.ReadBoolean();
    // The members are set after the whole head was read, so a stream that breaks off inside it
    // leaves the index as it was.
    fileType = type;
    filever = version;
    hasDelUnComparessfile = deleted;
    ClearDataIndex();

    const int count = r.ReadInteger();
    // A count that cannot fit the remaining bytes is refused before the loop: 180 bytes left allow
    // at most 10 entries.
    if (count < 0 || count > r.BytesLeft() / MinEntryBytes)
        return false;
    // Position of the latest bill entry in an older stream; -1 until one was met.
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
        // A pseudo entry needs all four signs: a version below 49, no node type, object id -1 and
        // a bill before it. If one fails, it is an ordinary entry and is kept as such.
        if (v > 48 || e->NodeType != ntNone || e->Objectid != -1 || lastBill < 0) {
            // The count before the append is the position this bill will take, and the pseudo
            // entries after it attach there.
            if (v < 49 && e->NodeType == ntBill)
                lastBill = GetItemCount();
            // Appending also hashes the code, so the index can be searched as soon as it is read.
            AddItem(std::move(e));
            continue;
        }
        // An older guide item stored as a pseudo entry after its bill.
        TBillZyItemIndex* guide = nullptr;
        // Searched from the back, because the guide of the latest bill is the one added last; the
        // first code of a bill finds none and makes it.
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
        // Bounded like the entry count: at four bytes each, 40 bytes left allow at most 10 guides.
        if (guides < 0 || guides > r.BytesLeft() / MinGuideBytes)
            return false;
        fGuides.clear();
        for (int i = 0; i < guides; ++i) {
            const int entry = r.ReadInteger();
            const int n = r.ReadInteger();
            // Checked for each guide against what is left by then; a refusal keeps the entries and
            // the guides read before it.
            if (n < 0 || n > r.BytesLeft() / MinStringBytes)
                return false;
            TBillZyItemIndex* guide = AddBillZyItemIndex(entry);
            // Cut again on reading, so the width limit also holds for streams with longer codes.
            for (int j = 0; j < n; ++j)
                guide->GuideCodes << text::cp936LeftBytes(r.ReadString(), GuideCodeBytes);
        }
    }
    return true;
}

bool TDataIndex::LoadfromStream(QIODevice* AStream) {
    // Reads from the start wherever the stream stood; a stream that cannot seek gives false with
    // the index untouched.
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
