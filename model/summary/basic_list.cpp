/*
 * Keeps the resource summary of one structure node: lines that total what the nodes below it
 * consume, plus separate bulk lines found by their code. A node filed here is matched by key, then
 * by identity, and its amount then climbs through the enclosing summaries, weighted by each
 * structure's BuildingCount; removal takes the same path with the sign turned. Lines are addressed
 * by position, so the key index and the identity hint must follow each insert, delete and sort.
 * Stored bytes may stay unread until first use, which is why methods that touch lines call
 * ReadKept first.
 */
#include "model/summary/basic_list.h"

#include "model/core/search_custom_node_list.h"

#include "model/summary/basic_item.h"
#include "model/nodes/basic_node.h"
#include "model/core/budget_exception.h"
#include "model/core/budget_utils.h"
#include "model/core/hash_table.h"
#include "model/structure/joint_class.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/content/price_parts.h"
#include "model/storage/record_stream.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"


#include <algorithm>
#include <mutex>
#include <typeinfo>

namespace qv::model {

namespace {
// Guards the kept bytes of every summary: a first read happens once per summary.
std::recursive_mutex& KeptMutex() {
    // It has to be recursive: ReadKeptNow holds it while loading, and the load calls ItemClear,
    // whose own ReadKept may enter ReadKeptNow again on the same thread. A plain mutex would block
    // on itself there.
    static std::recursive_mutex m;
    return m;
}

}  // namespace

namespace {

// The resource line behind a node: nodes of exactly that class (nearly all) skip the
// general cast, which runs for every registered line several times.
TBasicNode* AsBasicNode(TObjectNode* N) {
    // Tested first because typeid on a dereferenced null pointer throws instead of answering.
    if (!N)
        return nullptr;
    if (typeid(*N) == typeid(TBasicNode))
        return static_cast<TBasicNode*>(N);
    return dynamic_cast<TBasicNode*>(N);
}

// Equal texts; texts read once for many lines share their storage and answer without
// reading it.
bool SameText(const QString& A, const QString& B) {
    return A.size() == B.size() && (A.constData() == B.constData() || A == B);
}

// Codes compare ignoring case; equal texts (nearly every match) answer at once.
bool SameCode(const QString& A, const QString& B) {
    return SameText(A, B) || A.compare(B, Qt::CaseInsensitive) == 0;
}

// Texts equal ignoring case; two empty texts (most categories) answer at once.
bool SameFolded(const QString& A, const QString& B) {
    if (A.isEmpty() || B.isEmpty())
        return A.isEmpty() && B.isEmpty();
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Splits origins into two groups, 0 and 1 against 2 and above: 0 with 1 is true, 2 with 3 is true,
// 1 with 2 is false. TargetAmong uses it so that consumption of one group does not land on a line
// of the other.
bool OneOriginClass(int A, int B) { return (A < 2) == (B < 2); }

// Equal prices (nearly every comparison) round alike without rounding them.
bool Price4Equal(double A, double B) { return A == B || RoundFloat(4, A) == RoundFloat(4, B); }

// Stricter than ItemMatchesNode on the origin, which must be the same number here. Tender keys are
// not compared, so FindParentTarget adds that test itself for lines of origin 2.
bool ItemsEqual(const TBasicItem* A, const TBasicItem* B) {
    // Exact comparisons first: they reject almost every line of a scan at once.
    return A->Attrib == B->Attrib && SameText(A->Name, B->Name) &&
           SameText(A->SpecName, B->SpecName) && SameText(A->Units, B->Units) &&
           SameCode(A->Code, B->Code) && A->Split == B->Split && A->Origin == B->Origin &&
           SameFolded(A->MaterialCategory, B->MaterialCategory);
}

// Having children is not enough: HasSplic must be set as well. The result is what a line's Split
// is matched against, so it is also part of the identity hash.
bool IsComposed(const TObjectNode* ANode) { return ANode->HasChild() && ANode->HasSplic; }

// TBasicItem::Announce for a line of a summary whose document the caller has at hand: the
// filing of every resource line announces at every level.
void AnnounceLine(TBasicItem* ALine, TModelDocument* ADoc, int AAction) {
    // The actions passed in this code are 0 after a line is added and 2 after it changes; Delete
    // uses 1, through TBasicItem::Announce.
    if (ADoc && ADoc->CanFire(ADoc->OnBasicItemChanged))
        ADoc->OnBasicItemChanged(ALine, AAction);
}

// The texts of a node that its line is matched on, read once for the hash and every check.
struct TNodeTexts {
    explicit TNodeTexts(TObjectNode* N)
        : View(N->View.get()), Code(View->GetCode()), Name(View->GetName()),
          Units(View->GetUnits()), Basic(AsBasicNode(N)) {}
    // Must stay declared ahead of the texts: members are initialised in declaration order, and
    // Code, Name and Units are read through View.
    TObjView* View;
    QString Code, Name, Units;
    TBasicNode* Basic;
};

// Decides whether a node may be filed on a line. A rule loosened here has to be loosened in
// IdentityHash too, since MatchByIdentity tests only the lines whose hash equals the node's.
bool ItemMatchesNode(const TBasicItem* L, TObjectNode* N, const TNodeTexts& T) {
    // Exact comparisons first: they reject almost every line of a scan at once.
    if (L->Attrib != int(N->Attrib) || !SameText(L->Name, T.Name) ||
        !SameText(L->SpecName, T.View->SpecName) ||
        !SameCode(L->Code, T.Code))
        return false;
    // A percentage node is filed on a line in money, so a node in % accepts a line in 元. The
    // reverse does not hold: a node in 元 does not match a line in %.
    if (!SameText(L->Units, T.Units) &&
        !(L->Units == QStringLiteral("元") && T.Units == QStringLiteral("%")))
        return false;
    const int origin = int(N->Origin);
    if (origin == 2 || L->Origin == 2) {
        if (!(origin == 2 && L->Origin == 2 &&
              L->TenderGUID.compare(N->TenderGUID, Qt::CaseInsensitive) == 0))
            return false;
    } else if (origin > 1 || L->Origin > 1) {
        return false;
    }
    if (L->Split != IsComposed(N))
        return false;
    if (T.Basic && !SameFolded(L->MaterialCategory, T.Basic->MaterialCategory))
        return false;
    return true;
}

// A hash of the texts on which ItemMatchesNode compares, folded the way it compares them, so
// that a node and a line it matches always hash alike. Computed over the texts in place: it
// runs for every line registered without key. Lines of one hash are checked one by one.
// Code units go in four to a word; a word depends only on the (folded) units, however they
// were read, so that texts equal under the comparison give equal words.
class TIdentityHash {
public:
    // The shift brings high bits down after the multiplication, because the low bits of a product
    // depend only on the low bits of its factors.
    void Mix(quint64 AValue) {
        fHash = (fHash ^ AValue) * 0x100000001B3ull;
        fHash ^= fHash >> 29;
    }
    // Relies on no lane being pending at entry, which End guarantees after each text. Six units
    // give one full word, then a word with two lanes filled that End flushes.
    void Exact(QStringView AText) {
        const char16_t* p = AText.utf16();
        qsizetype n = AText.size();
        for (; n >= 4; n -= 4, p += 4)
            Mix(Word(p));
        for (; n > 0; --n, ++p)
            Unit(*p);
        End();
    }
    // The case fold of each code point, as a case-insensitive comparison folds it.
    void Folded(QStringView AText) {
        const char16_t* p = AText.utf16();
        const qsizetype n = AText.size();
        for (qsizetype i = 0; i < n;) {
            // Whole words may be taken only while no lane is pending, otherwise the grouping would
            // differ from the single-unit path and equal texts could hash apart. For "AB中D" the
            // word test fails, the four units go in singly, and the lanes are empty again for the
            // next word.
            if (fLanes == 0 && i + 4 <= n) {
                const quint64 w = Word(p + i);
                // The mask is zero only if all four units are below 0x80, where folding is plain
                // arithmetic on each lane.
                if ((w & 0xFF80FF80FF80FF80ull) == 0) {
                    // Four ASCII units: 'A'..'Z' gain 0x20 as the single-unit path adds 32.
                    const quint64 atLeastA = w + 0x003F003F003F003Full;
                    const quint64 beyondZ = w + 0x0025002500250025ull;
                    // Bit 7 of a lane ends up set only for 'A' to 'Z', and shifted right by two it
                    // is the 0x20 to add. 'A' is 0x41: plus 0x3F gives 0x80, plus 0x25 gives 0x66,
                    // so it becomes 0x61. '[' is 0x5B: plus 0x25 gives 0x80, so it is excluded.
                    // The largest sum, 0x7F plus 0x3F, is 0xBE, so no lane carries into the next.
                    Mix(w | ((atLeastA & ~beyondZ & 0x0080008000800080ull) >> 2));
                    i += 4;
                    continue;
                }
            }
            const char16_t u = p[i];
            if (u < 0x80) {
                Unit(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
            } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
                // A surrogate pair is folded as the one code point it encodes; the extra step of i
                // skips its second half. A surrogate without its partner falls to the branch below
                // and is folded alone.
                Point(QChar::toCaseFolded(QChar::surrogateToUcs4(u, p[i + 1])));
                ++i;
            } else {
                Point(QChar::toCaseFolded(char32_t(u)));
            }
            ++i;
        }
        End();
    }
    size_t Value() const { return size_t(fHash); }

private:
    // The first unit takes the lowest 16 bits, exactly as Unit places it. Built by shifts, the
    // word does not depend on the machine's byte order or on the alignment of p.
    static quint64 Word(const char16_t* p) {
        return quint64(p[0]) | quint64(p[1]) << 16 | quint64(p[2]) << 32 | quint64(p[3]) << 48;
    }
    // Collects units into a word from the lowest lane up and mixes it when the fourth arrives, so
    // fLanes stays between 0 and 3 from one call to the next.
    void Unit(char16_t u) {
        fWord |= quint64(u) << (16 * fLanes);
        if (++fLanes == 4) {
            Mix(fWord);
            fWord = 0;
            fLanes = 0;
        }
    }
    // A folded code point goes back in as UTF-16 units, so it fills the same lanes as a text that
    // already held the folded form.
    void Point(char32_t c) {
        if (c > 0xFFFF) {
            Unit(QChar::highSurrogate(c));
            Unit(QChar::lowSurrogate(c));
        } else {
            Unit(char16_t(c));
        }
    }
    // Flushes a partly filled word and mixes in a closing value. Without that value an empty text
    // would leave no trace, and name "x" with an empty specification would hash like an empty name
    // with specification "x".
    void End() {
        if (fLanes > 0) {
            Mix(fWord);
            fWord = 0;
            fLanes = 0;
        }
        Mix(0x1F0000);
    }
    quint64 fHash = 0xCBF29CE484222325ull;
    quint64 fWord = 0;
    int fLanes = 0;
};

// Each field enters in the form it is compared in: code, tender key and category folded, name,
// specification and units exact. The sequence of calls is itself part of the hash, so lines and
// nodes must both come through here.
size_t IdentityHash(int AAttrib, const QString& ACode, const QString& AName, const QString& ASpec,
                    const QString& AUnits, int AOrigin, const QString& ATender, bool ASplit,
                    const QString& ACategory) {
    TIdentityHash h;
    h.Mix(quint64(AAttrib));
    h.Folded(ACode);
    h.Exact(AName);
    h.Exact(ASpec);
    // A node in % matches a line in 元, so both have to give the same hash.
    if (AUnits.size() == 1 && AUnits.front() == u'%')
        h.Exact(u"元");
    else
        h.Exact(AUnits);
    // Origins 0 and 1 match each other and therefore mix the same value. The tender key counts
    // only for origin 2, because it is compared only there; hashing it for other origins would
    // separate lines that match.
    h.Mix(AOrigin == 2 ? 2 : 0);
    if (AOrigin == 2)
        h.Folded(ATender);
    h.Mix(ASplit ? 1 : 0);
    h.Folded(ACategory);
    return h.Value();
}

// The line's key is not part of its identity, so giving a line a key or clearing it leaves the
// identity hint usable.
size_t IdentityOfLine(const TBasicItem* L) {
    return IdentityHash(L->Attrib, L->Code, L->Name, L->SpecName, L->Units, L->Origin,
                        L->TenderGUID, L->Split, L->MaterialCategory);
}

size_t IdentityOfNode(TObjectNode* N, const TNodeTexts& T) {
    static const QString none;
    return IdentityHash(int(N->Attrib), T.Code, T.Name, T.View->SpecName, T.Units, int(N->Origin),
                        N->TenderGUID, IsComposed(N), T.Basic ? T.Basic->MaterialCategory.Text() : none);
}

// Visits the descendants, each one before its own children. ANode itself is not visited, so a
// caller that passes a sheet or a structure gets only what lies below it.
template <class F>
void WalkPreOrder(TObjectNode* ANode, F&& AVisit) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        AVisit(child);
        WalkPreOrder(child, AVisit);
    }
}

}  // namespace

// A null node, or one without a view, counts as not summed in money, so callers may ask before
// checking either.
bool IsSummedInMoney(const TObjectNode* ANode) {
    return ANode && ANode->View && ANode->View->GetUnits() == QStringLiteral("%");
}

namespace {

// A node uses a line at its price; a percentage resource's line is in money, at any price of
// its nodes.
bool AtLinePrice(const TObjectNode* ANode, double APrice) {
    return FloatEquals(ANode->View->Price, APrice) || IsSummedInMoney(ANode);
}

}  // namespace

// What a node contributes to its line: the collected quantity, or for a percentage resource that
// quantity times its price. A quantity of 0.05 at price 200 files 10 on a line whose own price is
// 1. The result follows the node's current price, so removing a node after its price changed takes
// out a different amount than was filed.
double FiledAmount(const TObjectNode* ANode) {
    TObjView* v = ANode->View.get();  // the collected quantity walks the node's ancestors
    const double a = v->GetCollectAmount();
    return IsSummedInMoney(ANode) ? a * v->Price : a;
}

TBasicList::TBasicList(TStructNode* AStructNode) : fStructNode(AStructNode) {}

TBasicList::~TBasicList() = default;

// Null for a summary without a structure node; callers treat that as having no document rules,
// listeners or shared hash.
TModelDocument* TBasicList::Document() const {
    return fStructNode ? fStructNode->BaseFile() : nullptr;
}

// The document's rule that one resource has one price everywhere. A summary without a document
// does not follow it, so lines of one key may then differ in price.
bool TBasicList::OnePrice() const {
    TModelDocument* doc = Document();
    return doc && doc->SameBasicSamePrice();
}

// ---- key index ---------------------------------------------------------------------------------

void TBasicList::KeyAdd(const QString& AKey, int AIndex) { fKeys.Add(AKey, AIndex); }

// Takes the position as well as the key, since several lines can share one key. The position must
// be the one the line had when it was indexed, so this runs before any renumbering.
void TBasicList::KeyRemove(const QString& AKey, int AIndex) { fKeys.Remove(AKey, AIndex); }

// Indexes the lines in ascending position, so the last entry of a key is its last line, which the
// lookups try first. Lines with an empty key get no entry.
void TBasicList::RebuildKeys() {
    fKeys.Clear();
    // After the loop each line that has a key is indexed, so a lookup that misses no longer needs
    // the scan.
    fHasUnkeyed = false;
    for (int i = 0; i < GetItemCount(); ++i)
        if (!fItems[i]->GLJGUID.isEmpty())
            KeyAdd(fItems[i]->GLJGUID, i);
}

template <class F>
TBasicItem* TBasicList::FirstOfKey(const QString& AKey, F&& APredicate) const {
    std::optional<size_t> hash;
    return FirstOfKey(AKey, hash, APredicate);
}

template <class F>
TBasicItem* TBasicList::FirstOfKey(const QString& AKey, std::optional<size_t>& AHash,
                                   F&& APredicate) const {
    const TSummaryKeyIndex::TLines* v = fKeys.Find(AKey, AHash);
    if (!v) {
        // The scan is needed only when lines were added without an index entry. An empty key finds
        // nothing, otherwise all lines without key would pass for one resource.
        if (AKey.isEmpty() || !fHasUnkeyed)
            return nullptr;
        for (const auto& item : fItems)
            if (item->GLJGUID == AKey && APredicate(item.get()))
                return item.get();
        return nullptr;
    }
    for (const int* i = v->end(); i != v->begin();)
        if (TBasicItem* item = LineAt(*--i); item && APredicate(item))
            return item;
    return nullptr;
}

// Gives the lines of a key at all prices and amounts, zero included, the last filed first when the
// index knows the key. Callers do their own filtering.
std::vector<TBasicItem*> TBasicList::ItemsOfKey(const QString& AKey) const {
    ReadKept();
    std::vector<TBasicItem*> result;
    if (const TSummaryKeyIndex::TLines* v = fKeys.Find(AKey)) {
        for (const int* i = v->end(); i != v->begin();)
            if (TBasicItem* item = GetItems(*--i))
                result.push_back(item);
        return result;
    }
    // Lines without hash entries (a copied list) are still found by their key.
    if (!fHasUnkeyed)
        return result;
    for (const auto& item : fItems)
        if (item->GLJGUID == AKey && !AKey.isEmpty())
            result.push_back(item.get());
    return result;
}

// ---- lines ---------------------------------------------------------------------------------------

TBasicItem* TBasicList::Add() {
    // The caller receives an empty line and fills it afterwards, so neither its identity nor its
    // key can be recorded now. Dropping the hint and setting fHasUnkeyed makes later lookups
    // rebuild or scan instead of missing the line.
    ReadKept();
    fIdentitiesValid = false;
    fHasUnkeyed = true;
    return AppendLine();
}

// Touches neither the index nor the hint. Whoever calls it must fill the line and then call KeyAdd
// and NoteIdentity with its position, as NewItemFromNode and AddToParentList do.
TBasicItem* TBasicList::AppendLine() {
    fItems.push_back(std::make_unique<TBasicItem>(this));
    return fItems.back().get();
}

TBasicItem* TBasicList::Insert(int AIndex) {
    ReadKept();
    fIdentitiesValid = false;
    fHasUnkeyed = true;
    // A position outside the list is moved to the nearest end instead of being refused.
    AIndex = std::clamp(AIndex, 0, GetItemCount());
    auto it = fItems.insert(fItems.begin() + AIndex, std::make_unique<TBasicItem>(this));
    // Positions at or behind the new line move up by one: after an insert at 2, entries 1, 2 and 5
    // become 1, 3 and 6.
    fKeys.ForEachIndex([&](int& i) {
        if (i >= AIndex)
            ++i;
    });
    return it->get();
}

void TBasicList::Delete(int AIndex) {
    ReadKept();
    fIdentitiesValid = false;
    if (AIndex < 0 || AIndex >= GetItemCount())
        return;
    TBasicItem* item = fItems[AIndex].get();
    // The key entry goes while the position is still right, and listeners are told while the line
    // still exists. Only then is the line destroyed and are the later positions lowered: after
    // deleting 2, entries 3 and 5 become 2 and 4.
    KeyRemove(item->GLJGUID, AIndex);
    item->Announce(1);
    fItems.erase(fItems.begin() + AIndex);
    fKeys.ForEachIndex([&](int& i) {
        if (i > AIndex)
            --i;
    });
}

namespace {
int IndexIn(const std::vector<std::unique_ptr<TBasicItem>>& AList, const TBasicItem* AItem) {
    for (size_t i = 0; i < AList.size(); ++i)
        if (AList[i].get() == AItem)
            return int(i);
    return -1;
}
}  // namespace

int TBasicList::IndexOf(const TBasicItem* AItem) const {
    ReadKept();
    return IndexIn(fItems, AItem);
}

TBasicItem* TBasicList::GetItems(int AIndex) const {
    ReadKept();
    return AIndex >= 0 && AIndex < GetItemCount() ? fItems[AIndex].get() : nullptr;
}

// Unread bytes are read even though the lines are then dropped; left waiting, they would bring the
// old lines back at the next access. The bulk lines stay, as dcItemClear handles those.
void TBasicList::ItemClear() {
    ReadKept();
    fIdentitiesValid = false;
    fHasUnkeyed = false;
    fItems.clear();
    fKeys.Clear();
}

// Bulk lines live in a list of their own, outside the key index and the identity hint, so adding
// one invalidates neither.
TBasicItem* TBasicList::Adddc() {
    ReadKept();
    fDcItems.push_back(std::make_unique<TBasicItem>(this));
    return fDcItems.back().get();
}

void TBasicList::Deletedc(int AIndex) {
    if (AIndex >= 0 && AIndex < dcItemCount())
        fDcItems.erase(fDcItems.begin() + AIndex);
}

int TBasicList::IndexDcOf(const TBasicItem* AItem) const {
    ReadKept();
    return IndexIn(fDcItems, AItem);
}

TBasicItem* TBasicList::dcItems(int AIndex) const {
    ReadKept();
    return AIndex >= 0 && AIndex < dcItemCount() ? fDcItems[AIndex].get() : nullptr;
}

void TBasicList::dcItemClear() {
    ReadKept();
    fDcItems.clear();
}

// Returns the first bulk line with the code, ignoring case; a later duplicate of the code receives
// nothing from AddToBulk.
TBasicItem* TBasicList::GetItemBydcCode(const QString& ACode) const {
    ReadKept();
    for (const auto& item : fDcItems)
        if (item->Code.compare(ACode, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}

void TBasicList::Assign(const TBasicList& S) {
    S.ReadKept();
    // Everything stored is replaced, so unread bytes of this summary need no reading.
    if (&S != this) {
        const std::lock_guard lock(KeptMutex());
        // Bytes and flag go together and before ItemClear, whose ReadKept would otherwise load
        // lines just to discard them.
        fKept.reset();
        fKeptUnread.store(false, std::memory_order_release);
    }
    ItemClear();
    // Add gives the copies no index entry, so their keys are found by the scan in FirstOfKey until
    // the next RebuildKeys.
    for (const auto& item : S.fItems)
        Add()->Assign(*item);
    dcItemClear();
    for (const auto& item : S.fDcItems)
        Adddc()->Assign(*item);
    ColumnFormulas = S.ColumnFormulas;
    HasJxSplit = S.HasJxSplit;
    HasTongSplit = S.HasTongSplit;
}

void TBasicList::Assign(const TStructRecord& ASource) {
    // A record of another class is ignored and this summary stays as it was.
    if (const auto* list = dynamic_cast<const TBasicList*>(&ASource))
        Assign(*list);
}

// ---- lookups -------------------------------------------------------------------------------------

QString TBasicList::NewKeyFor(const TBasicItem* AItem, const QString& ATenderKey) const {
    TModelDocument* doc = Document();
    // With a document hash the key is derived from the identity text, so the same resource met in
    // different summaries asks for the same key. Without one each call makes a fresh key.
    if (THashTable* hash = doc ? doc->IdentityHash() : nullptr) {
        QString key = THashTable::IdentityKey(AItem->Attrib, AItem->Code, AItem->Name,
                                              AItem->SpecName, AItem->Units, AItem->Split,
                                              AItem->Origin, AItem->MaterialCategory);
        // Resources of origin 2 are told apart by tender, so the tender key becomes part of the
        // text that is looked up.
        if (AItem->Origin == 2)
            key += ATenderKey;
        return hash->GetGUIDByKey(key);
    }
    return NewGuidString();
}

// Finds the line a node belongs on, or -1. It can change both sides: after a match by identity the
// node takes the line's key, and a line without a key is first given one.
int TBasicList::FindItemByObjectNode(TObjectNode* ANode) {
    ReadKept();
    if (!ANode->GLJGUID.isEmpty()) {
        const TSummaryKeyIndex::TLines* v = fKeys.Find(ANode->GLJGUID);
        // A node that already has a key goes to the last line filed under it, whatever that line's
        // price; AddObjectNode settles the price afterwards.
        if (v && LineAt(v->back()))
            return v->back();
    }
    const int found = MatchByIdentity(ANode);
    if (found < 0)
        return -1;
    TBasicItem* line = fItems[found].get();
    if (line->GLJGUID.isEmpty()) {
        line->GLJGUID = NewKeyFor(line, ANode->TenderGUID);
        KeyAdd(line->GLJGUID, found);
    }
    ANode->GLJGUID = line->GLJGUID;
    const TSummaryKeyIndex::TLines* v = fKeys.Find(line->GLJGUID);
    const int j = v ? v->back() : -1;
    if (j != found && LineAt(j) && !fItems[j]->GLJGUID.isEmpty() &&
        FloatEquals(ANode->View->Price, fItems[j]->RealPrice))
        return j;
    return found;
}

// Does nothing while the hint is invalid, since EnsureIdentities will then note all lines at the
// next search. The line must already be filled, because its identity is computed here and not
// refreshed later.
void TBasicList::NoteIdentity(int AIndex) {
    // Lines are noted in order, each once; any other note leaves the hint to a rebuild.
    if (fIdentitiesValid && !fIdentities.Add(IdentityOfLine(fItems[AIndex].get()), AIndex))
        fIdentitiesValid = false;
}

void TBasicList::EnsureIdentities() {
    if (fIdentitiesValid)
        return;
    fIdentities.Clear();
    // Set before the loop because NoteIdentity records only while the hint counts as valid.
    fIdentitiesValid = true;
    for (int i = 0; i < GetItemCount(); ++i)
        NoteIdentity(i);
}

// The hint holds every line under the identity it had when noted; a hit is checked against
// the line as it is now, and the first line in order wins, as a scan would find it.
int TBasicList::MatchByIdentity(TObjectNode* ANode) {
    EnsureIdentities();
    const TNodeTexts texts(ANode);
    int first = -1;
    // Keeps the smallest matching position, whatever order the hits come in. Testing the position
    // first spares the text comparison for hits that could not win.
    fIdentities.ForEach(IdentityOfNode(ANode, texts), [&](int i) {
        if ((first < 0 || i < first) && LineAt(i) &&
            ItemMatchesNode(fItems[i].get(), ANode, texts))
            first = i;
    });
    return first;
}

// Lines with no consumption are passed over, so the answer is the last filed line of the key that
// is in use, or null.
TBasicItem* TBasicList::GetItemByGUID(const QString& AKey) const {
    ReadKept();
    return FirstOfKey(AKey, [](const TBasicItem* item) { return !FloatEquals(item->Amount, 0); });
}

TBasicItem* TBasicList::GetVsItemByGUID(const QString& AKey) const {
    ReadKept();
    return FirstOfKey(AKey,
                      [](const TBasicItem* item) { return !FloatEquals(item->VsAmount, 0); });
}

// Holds can nest: the index is built at the first query made under a hold and shared until the
// last hold ends. It is not refreshed meanwhile, so nodes must not change key or exchange mode
// while one is active.
TBasicList::TNodeIndexHold::TNodeIndexHold(TBasicList* AList) : fList(AList) {
    if (fList)
        ++fList->fNodeIndexHolds;
}

// Dropped with the last hold, so the next one starts from the nodes as they are then.
TBasicList::TNodeIndexHold::~TNodeIndexHold() {
    if (fList && --fList->fNodeIndexHolds == 0)
        fList->fNodeIndex.reset();
}

std::vector<TObjectNode*> TBasicList::LocalObjectByBasicItem(const TBasicItem* AItem,
                                                             bool AOnlySelf) {
    ReadKept();
    std::vector<TObjectNode*> result;
    // Nodes can be searched only once the sheets are loaded; if loading fails, or the line has no
    // key, the answer is empty.
    if (!fStructNode || AItem->GLJGUID.isEmpty() || !fStructNode->LoadAllSheetsByLazy())
        return result;
    // Structures, sheets and nodes priced away are left out themselves, but the walk still goes on
    // to their children.
    auto counts = [](const TObjectNode* node) {
        return node->NodeType != ntStruct && node->NodeType != ntSheet && !IsPricedAway(node->ExchangeMode);
    };
    if (AOnlySelf && fNodeIndexHolds > 0) {
        if (!fNodeIndex) {
            fNodeIndex = std::make_unique<QHash<QString, std::vector<TObjectNode*>>>();
            for (int i = 0; i < fStructNode->GetSheetCount(); ++i)
                WalkPreOrder(fStructNode->GetSheetNodes(i), [&](TObjectNode* node) {
                    // Keys are stored in lower case because the direct search below compares them
                    // ignoring case; both ways must return the same nodes.
                    if (counts(node) && !node->GLJGUID.isEmpty())
                        (*fNodeIndex)[node->GLJGUID.toLower()].push_back(node);
                });
        }
        const auto it = fNodeIndex->constFind(AItem->GLJGUID.toLower());
        return it == fNodeIndex->constEnd() ? result : it.value();
    }
    auto visit = [&](TObjectNode* node) {
        if (!counts(node))
            return;
        if (node->GLJGUID.compare(AItem->GLJGUID, Qt::CaseInsensitive) == 0)
            result.push_back(node);
    };
    // With AOnlySelf only this structure's own sheets are walked; otherwise the walk covers
    // everything below the node, lower structures included.
    if (AOnlySelf) {
        for (int i = 0; i < fStructNode->GetSheetCount(); ++i)
            WalkPreOrder(fStructNode->GetSheetNodes(i), visit);
    } else {
        WalkPreOrder(fStructNode, visit);
    }
    return result;
}

std::vector<TObjectNode*> TBasicList::NodesOfItem(const TBasicItem* AItem, bool ABySheets) {
    ReadKept();
    std::vector<TObjectNode*> result;
    if (!fStructNode || !AItem || AItem->GLJGUID.isEmpty())
        return result;
    // The lambda receives itself as a parameter because a lambda has no name to recurse by.
    const auto walk = [&](auto&& self, TObjectNode* ANode) -> void {
        for (int i = 0; i < ANode->NodeCount(); ++i) {
            TObjectNode* node = ANode->Nodes(i);
            if (node->NodeType == ntStruct) {
                // Sheets of a lower structure are loaded before the walk enters it, otherwise its
                // nodes would not be there to be found. With ABySheets this loading is left out.
                if (!ABySheets)
                    static_cast<TStructNode*>(node)->LoadAllSheetsByLazy();
            } else if (IsPricedAway(node->ExchangeMode)) {
                // Skips the node together with everything below it, unlike LocalObjectByBasicItem,
                // which goes on to the children.
                continue;
            } else if (node->NodeType != ntSheet &&
                       node->GLJGUID.compare(AItem->GLJGUID, Qt::CaseInsensitive) == 0 &&
                       AtLinePrice(node, AItem->RealPrice)) {
                result.push_back(node);
            }
            self(self, node);
        }
    };
    fStructNode->LoadAllSheetsByLazy();
    if (ABySheets) {
        for (int i = 0; i < fStructNode->GetSheetCount(); ++i)
            walk(walk, fStructNode->GetSheetNodes(i));
    } else {
        walk(walk, fStructNode);
    }
    return result;
}

std::vector<TBasicItem*> TBasicList::LocalBasicItemSource(const TBasicItem* AItem,
                                                          bool AOnlySelf) const {
    ReadKept();
    std::vector<TBasicItem*> result;
    if (!fStructNode)
        return result;
    auto descend = [&](auto&& self, TStructNode* ANode) -> void {
        for (int i = 0; i < ANode->GetStructCount(); ++i) {
            TStructNode* child = ANode->GetStructNodes(i);
            // Only structures of these two kinds contribute lines. Others are merely passed
            // through, and only when AOnlySelf is false, since that flag stops the search at the
            // direct children.
            if (child->Attrib == saUnit || child->Attrib == saPro)
                if (TBasicList* list = SummaryOf(child))
                    for (TBasicItem* item : list->ItemsOfKey(AItem->GLJGUID))
                        if (!FloatEquals(item->Amount, 0) &&
                            FloatEquals(item->RealPrice, AItem->RealPrice))
                            result.push_back(item);
            if (!AOnlySelf)
                self(self, child);
        }
    };
    descend(descend, fStructNode);
    return result;
}

// ---- registration --------------------------------------------------------------------------------

void TBasicList::AddToBulk(const QString& AdcCode, double AAmount, double Adcxs) {
    if (AdcCode.isEmpty())
        return;
    TBasicItem* bulk = GetItemBydcCode(AdcCode);
    if (!bulk)
        return;
    // A factor of 0 counts as not given and is taken as 1: an amount of 10 adds 10 with factor 0
    // and 0.01 with factor 0.001. Removal calls this with a negative amount.
    bulk->Amount += AAmount * (FloatEquals(Adcxs, 0) ? 1 : Adcxs);
    // Sums and differences of fractions can leave a tiny remainder; it becomes a true zero.
    if (FloatEquals(bulk->Amount, 0))
        bulk->Amount = 0;
}

// Creates the line for a resource met for the first time. The order matters: texts, origin, split
// and category first, since the key is made from them, then the key, its index entry and the
// identity note, and only then totals and announcement.
TBasicItem* TBasicList::NewItemFromNode(TObjectNode* ANode, double AAmount) {
    TObjView* v = ANode->View.get();
    // Appended without forgetting the identity hint: the line is noted once it is filled.
    TBasicItem* line = AppendLine();
    line->FastCode = v->GetFastCode();
    line->Code = v->GetCode();
    line->Name = v->GetName();
    line->SpecName = v->SpecName;
    // A percentage resource is summed as money: its line is in 元 at price 1, and AAmount arrives
    // already multiplied by the node's price.
    line->Units = v->GetUnits() == QStringLiteral("%") ? QStringLiteral("元") : v->GetUnits();
    line->SimpleName = v->SimpleName;
    line->Price = v->GetDePrice();
    const TObjData& data = ANode->DataValues();  // a line without a record reads a fresh one
    line->BudgetPrice = data.BudgetPrice;
    line->ProTaxPrice = data.ProTaxPrice;
    const bool money = IsSummedInMoney(ANode);
    line->NewPrice = line->RealPrice = v->Price;
    if (money)
        line->Price = line->NewPrice = line->RealPrice = 1;
    line->Attrib = int(ANode->Attrib);
    line->Indentity = line->SelfIndentity = v->GetIndStr();
    line->Amount = AAmount;
    line->Remark = ANode->Remark;
    line->A_dj = v->A_dj;
    line->B_dj = v->B_dj;
    line->C_dj = v->C_dj;
    line->D_dj = v->D_dj;
    line->E_dj = v->E_dj;
    line->A_wb = v->A_Wb;
    line->B_wb = v->B_Wb;
    line->C_wb = v->C_Wb;
    line->D_wb = v->D_Wb;
    line->E_wb = v->E_Wb;
    // A node of origin 3 is filed as origin 0, so its line falls into the group of 0 and 1 that
    // ItemMatchesNode accepts for each other.
    line->Origin = ANode->Origin == 3 ? 0 : int(ANode->Origin);
    // For the attributes saJX and saCL a composed node counts as split only if this summary splits
    // that kind; other attributes take IsComposed as it is.
    bool split = IsComposed(ANode);
    if (ANode->Attrib == saJX)
        split = split && HasJxSplit;
    else if (ANode->Attrib == saCL)
        split = split && HasTongSplit;
    line->Split = split;
    if (auto* basic = AsBasicNode(ANode)) {
        line->MainBasic = basic->MainBasic;
        line->Primary = basic->Primary;
        line->Makein = basic->MakeIn;
        line->dcCode = basic->dcCode;
        line->dcxs = basic->dcxs;
        line->TenderMaterialType = basic->TenderMaterialType;
        if (basic->TenderMaterialType == 1 || basic->TenderMaterialType == 2)
            line->InputType = int_Tender;
        line->HasZanguItem = basic->HasZanguNode;
        line->MaterialCategory = basic->MaterialCategory;
        line->CalcType = int(basic->CalcType);
        line->TaxRate = basic->TaxRate;
        line->LossRate = basic->LossRate;
        line->BusinessTaxRate = basic->BusinessTaxRate;
        line->IncTaxPrice = basic->IncTaxPrice;
    }
    // Made only here because Split, Origin and MaterialCategory are part of the identity text; a
    // key taken earlier would belong to another identity.
    line->GLJGUID = NewKeyFor(line, ANode->TenderGUID);
    // A line in money has the price 1 everywhere; the node keeps its script's price.
    if (!money && OnePrice() && fStructNode)
        if (TBasicList* whole = SummaryOf(fStructNode->GetStructRoot()))
            if (TBasicItem* priced = whole->GetItemByGUID(line->GLJGUID)) {
                // Under the one-price rule the whole project's line sets the price. A node that
                // arrives at 12 when that line stands at 15 gives a new line at 15, and the node
                // itself is set to 15.
                line->NewPrice = priced->NewPrice;
                line->FloatRate = priced->FloatRate;
                line->RealPrice = priced->RealPrice;
                v->Price = priced->RealPrice;
            }
    ANode->GLJGUID = line->GLJGUID;
    KeyAdd(line->GLJGUID, GetItemCount() - 1);
    TModelDocument* doc = Document();
    if (ANode->Origin == OtTender && doc && doc->IsProject())
        line->TenderGUID = ANode->TenderGUID;
    // Supplies a missing IncTaxPrice. With NewPrice 120, Price 100 and ProTaxPrice 90 it becomes
    // Price, 100; with ProTaxPrice 0, or with NewPrice equal to Price, it becomes NewPrice.
    if (FloatEquals(line->IncTaxPrice, 0))
        line->IncTaxPrice = FloatEquals(line->NewPrice, line->Price) ||
                                    FloatEquals(line->ProTaxPrice, 0)
                                ? line->NewPrice
                                : line->Price;
    // Comes after TenderGUID is set, because for origin 2 the tender key is part of the identity.
    NoteIdentity(GetItemCount() - 1);
    AddToBulk(line->dcCode, AAmount, line->dcxs);
    line->RecomputeTotals();
    line->Calculate();
    line->Announce(0);
    return line;
}

// Files one node: finds or creates its line, adds the amount, settles which price holds, and
// passes the amount upwards. Only the new amount climbs at the end; what the line already held is
// moved separately, and only if its price changed.
void TBasicList::AddObjectNode(TObjectNode* ANode) {
    ReadKept();
    const int idx = FindItemByObjectNode(ANode);
    TObjView* v = ANode->View.get();
    const double a = FiledAmount(ANode);
    TBasicItem* line = nullptr;
    TModelDocument* doc = Document();
    if (idx < 0) {
        line = NewItemFromNode(ANode, a);
    } else if (IsSummedInMoney(ANode)) {
        // No price agreement: the line's price is 1 and the node's its script's.
        line = fItems[idx].get();
        line->Amount += a;
        line->CalcType = int(ANode->CalcType);
        if (line->AllJG)
            line->JGAmount = line->Amount;
        CalculateLine(line);
        AnnounceLine(line, doc, 2);
        if (line->Origin == OtTender && doc && doc->IsProject())
            line->TenderGUID = ANode->TenderGUID;
        if (!line->dcCode.isEmpty())
            AddToBulk(line->dcCode, a, line->dcxs);
    } else {
        line = fItems[idx].get();
        // A composed node's price comes from its parts, so the line follows it through the setter
        // before the amount is added.
        if (IsComposed(ANode) && !FloatEquals(v->Price, line->RealPrice))
            line->SetRealPrice(v->Price);
        // A line that follows the node's price below moves the consumption it already
        // holds between prices in the enclosing summaries, as a price edit does.
        const double held = line->Amount;
        // Recorded before the amount and price change, because the enclosing summaries still hold
        // the old consumption at the old price. With NoRollUp set, or nothing held, there is
        // nothing to move.
        const bool rolled = !NoRollUp && !FloatEquals(held, 0);
        const double oldPrice = line->RealPrice;
        line->Amount += a;
        line->CalcType = int(ANode->CalcType);
        if (line->AllJG)
            line->JGAmount = line->Amount;
        CalculateLine(line);
        AnnounceLine(line, doc, 2);
        // Chooses which side gives way on price. While pasting or registering, or when the line's
        // price was entered by hand, the node takes the line's price; otherwise the line takes the
        // node's.
        const bool lineRules = (doc && doc->Pasteing) || line->InputType == int_Hand ||
                               BasicRegistering();
        if (lineRules) {
            if (!FloatEquals(line->RealPrice, v->Price)) {
                v->Price = line->RealPrice;
                // The price the line's last calculation left (rounded to the price places)
                // is replaced: the line and its norm item calculate again, as they would
                // after a price edit, instead of keeping a price their parts do not show.
                if (!doc || !doc->Loading)
                    ANode->MarkChanged(ANode);
            }
        } else {
            if (FloatEquals(line->Amount, v->Amount))
                line->Price = v->DePrice;
            // RealPrice is NewPrice raised by FloatRate percent. A node at 110 with a rate of 10
            // gives NewPrice 110 / 1.1 = 100 and RealPrice 110; without a rate NewPrice is 110 and
            // FloatRate 0.
            if (!FloatEquals(v->Price, line->NewPrice * (100 + line->FloatRate) / 100)) {
                auto* basic = AsBasicNode(ANode);
                if (basic && !FloatEquals(basic->FloatRate, 0)) {
                    line->FloatRate = basic->FloatRate;
                    line->NewPrice = v->Price / (1 + basic->FloatRate / 100);
                } else {
                    line->FloatRate = 0;
                    line->NewPrice = v->Price;
                }
                line->RealPrice = v->Price;
            }
            if (!FloatEquals(v->Price, line->RealPrice))
                line->RealPrice = v->Price;
        }
        // The old price is put back for the removal because FindParentTarget picks the enclosing
        // line by this line's RealPrice. With 10 held at price 5 and a node of 3 at price 6, the
        // parent loses 10 at 5, gains 10 at 6, and gets the 3 at 6 in the last step.
        if (rolled && !FloatEquals(oldPrice, line->RealPrice)) {
            const double newPrice = line->RealPrice;
            line->RealPrice = oldPrice;
            RemoveFromParentList(line, held);
            line->RealPrice = newPrice;
            AddToParentList(line, held);
        }
        if (FloatEquals(line->IncTaxPrice, 0))
            line->IncTaxPrice = line->NewPrice;
        if (line->Origin == OtTender && doc && doc->IsProject())
            line->TenderGUID = ANode->TenderGUID;
        if (!line->dcCode.isEmpty())
            AddToBulk(line->dcCode, a, line->dcxs);
    }
    if (FloatEquals(line->IncTaxPrice, 0))
        line->IncTaxPrice = line->NewPrice;
    line->RecomputeTotals();
    // Runs after the price is settled, so the amount lands on the enclosing line of the final
    // price.
    if (!FloatEquals(a, 0))
        AddToParentList(line, a);
}

void TBasicList::RemoveObjectNode(TObjectNode* ANode) {
    ReadKept();
    // The line the node was filed under: of its key and at its price, so that two lines of
    // one resource at two prices each lose what their own nodes gave. The key's hash, when
    // the lookup finds it, serves the enclosing summaries too.
    TObjView* v = ANode->View.get();
    // A line in money has price 1 whatever its node's price is, so the search must ask for 1.
    const double price = IsSummedInMoney(ANode) ? 1.0 : v->Price;
    std::optional<size_t> hash;
    TBasicItem* line = FirstOfKey(ANode->GLJGUID, hash, [&](const TBasicItem* item) {
        return !FloatEquals(item->Amount, 0) && FloatEquals(item->RealPrice, price);
    });
    // The node's price may no longer be that of any line; the amount is then taken from the last
    // line of the key that still holds something.
    if (!line)  // GetItemByGUID
        line = FirstOfKey(ANode->GLJGUID, hash,
                          [](const TBasicItem* item) { return !FloatEquals(item->Amount, 0); });
    if (!line)
        return;
    const double a = FiledAmount(ANode);
    line->Amount -= a;
    if (line->AllJG)
        line->JGAmount = line->Amount;
    CalculateLine(line);
    TModelDocument* doc = Document();
    // Without column formulas and listeners nothing but this filing runs until the roll-up.
    const bool quiet = ColumnFormulas.isEmpty() && !(doc && doc->CanFire(doc->OnBasicItemChanged));
    AnnounceLine(line, doc, 2);
    // Leftovers within the tolerance become a true zero, so the searches that skip empty lines
    // treat this one as empty.
    if (FloatEquals(line->Amount, 0)) {
        line->Amount = 0;
        line->JGAmount = 0;
    }
    if (!line->dcCode.isEmpty())
        AddToBulk(line->dcCode, -a, line->dcxs);
    line->RecomputeTotals();
    if (!FloatEquals(a, 0)) {
        // Unless something else ran, the node's key is the text the lookup hashed.
        const TKeyHash key(ANode->GLJGUID);
        // Fills in the hash that is already known, so the climb need not compute it again. After
        // formulas or listeners have run the slot stays empty and the hash is computed on demand.
        if (quiet)
            key.HashSlot() = hash;
        RemoveFromParentList(line, a, key);
    }
}

// Recomputes lines in money from the nodes, because their amounts contain node prices and go stale
// when a price changes. Only keys met among the percentage nodes are visited, and a line whose
// prices are 1 and whose amount already agrees is left alone.
void TBasicList::SumMoneyLines() {
    ReadKept();
    TModelDocument* doc = Document();
    if (!fStructNode || !doc || !doc->IsProject())
        return;
    const QString money = QStringLiteral("元");
    // Most summaries hold no line in money: nothing to walk then.
    if (std::none_of(fItems.begin(), fItems.end(), [&](const auto& I) { return I->Units == money; }))
        return;
    // The nodes as registration files them: a composed node's lines only while it is priced
    // from them, nothing of a line deleted or replaced by a conversion.
    QHash<QString, double> sums;
    const auto walk = [&](auto&& self, TObjectNode* ANode) -> void {
        for (int i = 0; i < ANode->NodeCount(); ++i) {
            TObjectNode* node = ANode->Nodes(i);
            if (IsPricedAway(node->ExchangeMode))
                continue;
            // A node with children adds nothing itself: its children are summed if HasSplic is set
            // and skipped if not, so an amount is not counted both as a whole and in parts.
            if (node->HasChild()) {
                if (node->HasSplic)
                    self(self, node);
            } else if (!node->GLJGUID.isEmpty() && IsSummedInMoney(node)) {
                sums[node->GLJGUID] += FiledAmount(node);
            }
        }
    };
    for (int i = 0; i < fStructNode->GetSheetCount(); ++i)
        if (TObjectNode* page = fStructNode->GetSheetNodes(i))
            walk(walk, page);
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        TBasicItem* line = nullptr;
        // Takes the first line in money that ItemsOfKey offers, and exchanges it for a later one
        // only if it is empty and the later one holds something.
        for (TBasicItem* item : ItemsOfKey(it.key()))
            if (item->Units == money && (!line || (FloatEquals(line->Amount, 0) && !FloatEquals(item->Amount, 0))))
                line = item;
        if (!line)
            continue;
        const double sum = FloatEquals(it.value(), 0) ? 0 : it.value();
        const bool priced = line->Price == 1 && line->NewPrice == 1 && line->RealPrice == 1;
        if (priced && FloatEquals(line->Amount, sum))
            continue;
        // Out of the enclosing summaries at the line's old price and consumption, back in
        // with the new ones, as a price edit moves a line.
        const double held = line->Amount;
        // Must come before the prices are set to 1, since the enclosing line is found by the old
        // price. If the line held 70 and the sum is 100, the parent loses 70 here and gains 100 at
        // the end.
        if (!NoRollUp && !FloatEquals(held, 0))
            RemoveFromParentList(line, held);
        // Bulk lines have no price to match, so the difference is enough: 30 for a change from 70
        // to 100, times the line's factor.
        if (!line->dcCode.isEmpty())
            AddToBulk(line->dcCode, sum - held, line->dcxs);
        line->Price = line->NewPrice = line->RealPrice = 1;
        line->FloatRate = 0;
        if (FloatEquals(line->IncTaxPrice, 0))
            line->IncTaxPrice = 1;
        line->Amount = sum;
        if (line->AllJG)
            line->JGAmount = sum;
        line->RecomputeTotals();
        CalculateLine(line);
        AnnounceLine(line, doc, 2);
        if (!NoRollUp && !FloatEquals(sum, 0))
            AddToParentList(line, sum);
    }
}

TBasicList* TBasicList::ParentList() const {
    // The whole project's summary has none: its node has no parent to ask.
    TObjectNode* parent = fStructNode ? fStructNode->ParentNode() : nullptr;
    return parent ? SummaryOf(parent) : nullptr;
}

// Runs the line's own recalculation only if the summary has column formulas, and not while
// Calculating is set, so a calculation in progress does not start another.
void TBasicList::CalculateLine(TBasicItem* ALine) const {
    if (!Calculating && !ColumnFormulas.isEmpty())
        ALine->Recalc();
}

void TBasicList::MarkJointChanged() { MarkJointChanged(Document()); }

// Expects this summary's own document: if that is not null, fStructNode is not null either, since
// Document reads it from there, and the call through it is covered.
void TBasicList::MarkJointChanged(TModelDocument* doc) {
    if (TJointClass* joint = doc && doc->IsCloudProject() ? fStructNode->GetJointClass() : nullptr)
        joint->Changed = true;
}

bool TBasicList::AgreesInPrice(const TBasicItem* A, const TBasicItem* B) const {
    // The prices first: equal ones answer without asking the document.
    return Price4Equal(A->RealPrice, B->RealPrice) || OnePrice();
}

// Goes from the last filed line to the first and wants the same origin group and an agreeing
// price; under the one-price rule any price agrees.
TBasicItem* TBasicList::TargetAmong(const TSummaryKeyIndex::TLines& v, const TBasicItem* L) const {
    // The key walk of FirstOfKey over the entry found, without a second lookup.
    for (const int* i = v.end(); i != v.begin();)
        if (TBasicItem* t = LineAt(*--i);
            t && OneOriginClass(t->Origin, L->Origin) && AgreesInPrice(t, L))
            return t;
    return nullptr;
}

TBasicItem* TBasicList::FindParentTarget(const TBasicItem* L, const TKeyHash& AKey) const {
    TBasicItem::TUpEntry& up = L->fUp;
    // The pointer into the index may be used only while the generation is unchanged. Comparing
    // storage addresses is enough for the key, because up.Key shares the storage and keeps it
    // alive, so no other text can take its address.
    if (up.Lines && up.Generation == fKeys.Generation() && up.Key.size() == L->GLJGUID.size() &&
        up.Key.constData() == L->GLJGUID.constData())
        return TargetAmong(*up.Lines, L);
    const size_t hash = AKey.Of(L->GLJGUID);
    if (const TSummaryKeyIndex::TLines* v = fKeys.Find(L->GLJGUID, hash)) {
        up.Generation = fKeys.Generation();
        up.Lines = v;
        up.Key = L->GLJGUID;
        // A known key ends the search even if no line of it fits. With a line at 5 and consumption
        // at 6 the answer is null, and AddToParentList opens a second line under the same key.
        return TargetAmong(*v, L);
    }
    return FindParentTarget(L, hash);
}

TBasicItem* TBasicList::FindParentTarget(const TBasicItem* L, size_t AKeyHash) const {
    if (const TSummaryKeyIndex::TLines* v = fKeys.Find(L->GLJGUID, AKeyHash))
        return TargetAmong(*v, L);
    // A key this summary has never seen: a line of the same identity (one without key, or
    // filed under another key) takes the consumption.
    const_cast<TBasicList*>(this)->EnsureIdentities();
    TBasicItem* first = nullptr;
    int firstIndex = -1;
    // The smallest position wins, as in MatchByIdentity. The tender key is tested separately for
    // origin 2 because ItemsEqual does not look at it.
    fIdentities.ForEach(IdentityOfLine(L), [&](int i) {
        if (TBasicItem* t = LineAt(i);
            t && (firstIndex < 0 || i < firstIndex) && ItemsEqual(t, L) &&
            (L->Origin != 2 || t->TenderGUID.compare(L->TenderGUID, Qt::CaseInsensitive) == 0) &&
            AgreesInPrice(t, L)) {
            first = t;
            firstIndex = i;
        }
    });
    return first;
}

size_t TBasicList::TKeyHash::Of(const QString& AKey) const {
    // The storage is alive (held, or nothing could free it yet): the same data is the same
    // text.
    if (fLost || AKey.constData() != fData || AKey.size() != fSize)
        return KeyTextHash(AKey);
    // Computed at the first need and kept, so a climb through several levels hashes the key once.
    if (!fHash)
        fHash = KeyTextHash(AKey);
    return *fHash;
}

// Takes a share of the key's storage before formulas or listeners run, as those might replace the
// line's key. Without it a freed address could be reused by another text and pass for the same
// key. If the key has changed already, fLost makes each later call hash afresh.
void TBasicList::TKeyHash::Hold(const QString& AKey) const {
    if (!fHeld.isNull() || fLost)
        return;
    if (AKey.constData() == fData && AKey.size() == fSize)
        fHeld = AKey;
    else
        fLost = true;
}

void TBasicList::AddToParentList(TBasicItem* L, double x) {
    AddToParentList(L, x, TKeyHash(L->GLJGUID));
}

// Adds x of line L to the summary above and repeats from there to the top. The original line is
// passed on at each level, not the enclosing line it was added to, so prices and texts come from
// the source. The climb ends at a summary without a parent, or at once if the line has no key.
void TBasicList::AddToParentList(TBasicItem* L, double x, const TKeyHash& AKey) {
    ReadKept();
    TBasicList* P = ParentList();
    if (!P || L->GLJGUID.isEmpty())
        return;
    // The weight builds up level by level: 2 below a structure with BuildingCount 3 adds 6 to its
    // parent, and if that parent has BuildingCount 2, its own parent gets 12.
    const double w = x * fStructNode->BuildingCount;
    TBasicItem* t = P->FindParentTarget(L, AKey);
    // The enclosing summary's document, asked once for the rule, the announcement and the
    // collaboration mark.
    TModelDocument* doc = P->Document();
    // Done before anything below can run a formula or a listener, while the key's storage is still
    // certain to be the one that was hashed.
    if (!P->ColumnFormulas.isEmpty() || (doc && doc->CanFire(doc->OnBasicItemChanged)))
        AKey.Hold(L->GLJGUID);
    const bool onePrice = doc && doc->SameBasicSamePrice();
    if (t) {
        // An empty line has no consumption whose description would count, so it takes these fields
        // from the line that fills it now.
        if (FloatEquals(t->Amount, 0)) {
            t->Remark = L->Remark;
            t->A_wb = L->A_wb;
            t->B_wb = L->B_wb;
            t->C_wb = L->C_wb;
            t->Makein = L->Makein;
            t->MaterialCategory = L->MaterialCategory;
        }
        t->Amount += w;
        if (t->AllJG)
            t->JGAmount = t->Amount;
        if (!t->TenderGUID.isSharedWith(L->TenderGUID))  // equal storage: nothing to copy
            t->TenderGUID = L->TenderGUID;
        t->CalcType = L->CalcType;
        // Such a line was found by identity. It takes the key and an index entry, so the next
        // lookup finds it directly.
        if (t->GLJGUID.isEmpty()) {
            t->GLJGUID = L->GLJGUID;
            P->KeyAdd(t->GLJGUID, P->IndexOf(t));
        }
        if (!FloatEquals(t->RealPrice, L->RealPrice))
            t->RealPrice = L->RealPrice;
        // With one price for each resource, the enclosing line takes over the parts of the price
        // too, so that they agree with the RealPrice just copied.
        if (onePrice) {
            t->NewPrice = L->NewPrice;
            t->FloatRate = L->FloatRate;
            t->TaxRate = L->TaxRate;
            t->BusinessTaxRate = L->BusinessTaxRate;
            t->IncTaxPrice = L->IncTaxPrice;
        }
        t->RecomputeTotals();
        P->CalculateLine(t);
        AnnounceLine(t, doc, 2);
    } else {
        t = P->AppendLine();
        t->Assign(*L);
        // Set after Assign, which fills the line from the source: the enclosing line starts with
        // the weighted amount, not with the source's own.
        t->Amount = w;
        t->JGAmount = t->AllJG ? w : 0;
        t->RecomputeTotals();
        // AppendLine leaves both records to its caller; by now the line is filled, so its key and
        // identity are final.
        P->KeyAdd(t->GLJGUID, P->GetItemCount() - 1);
        P->NoteIdentity(P->GetItemCount() - 1);
        AnnounceLine(t, doc, 0);
    }
    if (!t->dcCode.isEmpty())
        P->AddToBulk(t->dcCode, w, t->dcxs);
    P->MarkJointChanged(doc);
    P->AddToParentList(L, w, AKey);
}

void TBasicList::RemoveFromParentList(TBasicItem* L, double x) {
    RemoveFromParentList(L, x, TKeyHash(L->GLJGUID));
}

// Mirrors AddToParentList with the same weights. A level without a fitting line is passed over, no
// line is created there, and the climb goes on to the levels above.
void TBasicList::RemoveFromParentList(TBasicItem* L, double x, const TKeyHash& AKey) {
    ReadKept();
    TBasicList* P = ParentList();
    if (!P || L->GLJGUID.isEmpty())
        return;
    const double w = x * fStructNode->BuildingCount;
    if (TBasicItem* t = P->FindParentTarget(L, AKey)) {
        t->Amount -= w;
        if (FloatEquals(t->Amount, 0))
            t->Amount = 0;
        if (t->AllJG)
            t->JGAmount = t->Amount;
        t->RecomputeTotals();
        TModelDocument* doc = P->Document();
        if (!P->ColumnFormulas.isEmpty() || (doc && doc->CanFire(doc->OnBasicItemChanged)))
            AKey.Hold(L->GLJGUID);
        P->CalculateLine(t);
        AnnounceLine(t, doc, 2);
        if (!t->dcCode.isEmpty())
            P->AddToBulk(t->dcCode, -w, t->dcxs);
        P->MarkJointChanged(doc);
    }
    P->RemoveFromParentList(L, w, AKey);
}

// The weight is taken from BuildingCount as it is now. To change that number or the structure's
// place in the tree, call this first and AddToParents afterwards, otherwise more or less is taken
// out than was put in.
void TBasicList::RemoveFromParents() {
    ReadKept();
    for (const auto& item : fItems)
        if (!FloatEquals(item->Amount, 0))
            RemoveFromParentList(item.get(), item->Amount);
}

void TBasicList::AddToParents() {
    ReadKept();
    for (const auto& item : fItems)
        if (!FloatEquals(item->Amount, 0))
            AddToParentList(item.get(), item->Amount);
}

// Empties the keys and their index together. The identity hint stays valid, because keys are not
// part of the identity, so nodes can still find their lines and FindItemByObjectNode gives those a
// new key.
void TBasicList::ClearKeys(bool AZeroQuantities) {
    ReadKept();
    fKeys.Clear();
    for (const auto& item : fItems) {
        item->GLJGUID.clear();
        if (AZeroQuantities) {
            item->Amount = 0;
            item->JGAmount = 0;
            item->RecomputeTotals();
        }
    }
    if (AZeroQuantities)
        for (const auto& item : fDcItems)
            item->Amount = 0;
}

// ---- propagation ---------------------------------------------------------------------------------

TBasicItem* TBasicList::FindTwin(const TBasicItem* AItem, double ANewPrice) const {
    ReadKept();
    const bool onePrice = OnePrice();
    // Looks for another line of the same resource that would coincide with this one at the new
    // price. Under the one-price rule any other line of the key qualifies.
    return FirstOfKey(AItem->GLJGUID, [&](const TBasicItem* t) {
        return t != AItem && (onePrice || FloatEquals(t->RealPrice, ANewPrice));
    });
}

std::vector<TObjectNode*> TBasicList::NodesOfLine(const TBasicItem* AItem, double APrice) {
    ReadKept();
    std::vector<TObjectNode*> nodes = LocalObjectByBasicItem(AItem, true);
    // Several lines can share a key at different prices. Only then is the node's price needed to
    // tell whose node it is: with lines at 5 and 6, APrice 5 keeps only nodes at 5 and the
    // percentage nodes. A sole line owns all nodes of its key, whatever their price.
    const bool shared = FirstOfKey(AItem->GLJGUID, [&](const TBasicItem* t) { return t != AItem; });
    if (shared)
        std::erase_if(nodes, [&](TObjectNode* n) { return !AtLinePrice(n, APrice); });
    return nodes;
}

void TBasicList::UpdateNodesFromItem(TBasicItem* AItem, bool ARecalc) {
    ReadKept();
    if (fStructNode && Document())
        UpdateNodesFromItem(AItem, ARecalc, NodesOfLine(AItem, AItem->RealPrice));
}

void TBasicList::UpdateNodesFromItem(TBasicItem* AItem, bool ARecalc,
                                     const std::vector<TObjectNode*>& nodes) {
    ReadKept();
    TModelDocument* doc = Document();
    if (!fStructNode || !doc)
        return;
    for (TObjectNode* node : nodes) {
        if (ARecalc)
            node->MarkChanged(node);
        AItem->AssignToNode(node);
    }
    // Recalculates once after all nodes have their values, not once for each node, and only if
    // something was marked and the document calculates by itself.
    if (ARecalc && !nodes.empty() && doc->HasAutoCalc())
        doc->RunCalcList(fStructNode);
}

void TBasicList::PushToSourceItems(const std::vector<TBasicItem*>& ASources, TBasicItem* L) {
    ReadKept();
    // Pushes down only from the summaries of these two kinds of structure; any other call changes
    // nothing.
    if (!fStructNode || (fStructNode->Attrib != saRoot && fStructNode->Attrib != saUnit))
        return;
    for (TBasicItem* s : ASources) {
        TBasicList* list = s->Owner();
        // Without this the price change below would be rolled up again into the summary it came
        // from. The guard covers one source line and ends with the loop pass.
        TFlagGuard noRollUp(list->NoRollUp, true);
        s->NewPrice = L->NewPrice;
        s->FloatRate = L->FloatRate;
        s->MainBasic = L->MainBasic;
        s->Primary = L->Primary;
        s->SelfIndentity = L->SelfIndentity;
        s->BudgetPrice = L->BudgetPrice;
        s->OtherPrice = L->OtherPrice;
        s->Remark = L->Remark;
        s->dcCode = L->dcCode;
        s->dcxs = L->dcxs;
        s->Split = L->Split;
        s->A_XZ = L->A_XZ;
        s->B_XZ = L->B_XZ;
        s->C_XZ = L->C_XZ;
        s->ProTaxPrice = L->ProTaxPrice;
        s->TaxRate = L->TaxRate;
        s->LossRate = L->LossRate;
        s->BusinessTaxRate = L->BusinessTaxRate;
        s->IncTaxPrice = L->IncTaxPrice;
        // Comes last because it is a setter and not a plain field; whatever it sets off already
        // finds the new parts of the price.
        s->SetRealPrice(L->RealPrice);
    }
}

void TBasicList::UpdateCheckValue(TBasicItem* A) {
    ReadKept();
    if (!A || A->GLJGUID.isEmpty() || !fStructNode)
        return;
    TStructNode* root = fStructNode->GetStructRoot();
    if (!root)
        return;
    const bool onePrice = OnePrice();
    std::vector<TStructNode*> marked;
    // Walks the whole structure tree from the root and handles a structure's own summary before
    // its children. The summary that holds A is skipped, but the walk still goes below it.
    auto visit = [&](auto&& self, TStructNode* ANode) -> void {
        if (ANode != fStructNode)
            if (TBasicList* list = SummaryOf(ANode))
                for (TBasicItem* t : list->ItemsOfKey(A->GLJGUID)) {
                    // Without the one-price rule only lines that are in use and agree in price are
                    // treated as the same item; with it all lines of the key follow, empty ones
                    // included.
                    if (!onePrice &&
                        !(Price4Equal(t->RealPrice, A->RealPrice) && !FloatEquals(t->Amount, 0)))
                        continue;
                    t->MainBasic = A->MainBasic;
                    t->Primary = A->Primary;
                    t->A_XZ = A->A_XZ;
                    t->B_XZ = A->B_XZ;
                    t->C_XZ = A->C_XZ;
                    t->TenderMaterialType = A->TenderMaterialType;
                    t->Remark = A->Remark;
                    t->dcCode = A->dcCode;
                    t->dcxs = A->dcxs;
                    t->AllJG = A->AllJG;
                    t->A_wb = A->A_wb;
                    t->B_wb = A->B_wb;
                    t->C_wb = A->C_wb;
                    t->D_wb = A->D_wb;
                    t->E_wb = A->E_wb;
                    t->Makein = A->Makein;
                    t->SelfIndentity = A->SelfIndentity;
                    t->SetBudgetPrice(A->BudgetPrice);
                    t->SetProTaxPrice(A->ProTaxPrice);
                    t->SetTaxRate(A->TaxRate);
                    t->SetLossRate(A->LossRate);
                    t->BusinessTaxRate = A->BusinessTaxRate;
                    t->SetIncTaxPrice(A->IncTaxPrice);
                    t->Brand = A->Brand;
                    t->Supplier = A->Supplier;
                    t->PriceSource = A->PriceSource;
                    bool mark = false;
                    if (t->HasZanguItem != A->HasZanguItem) {
                        t->HasZanguItem = A->HasZanguItem;
                        mark = true;
                    }
                    const bool priceChanged = !FloatEquals(t->Price, A->Price);
                    if (priceChanged) {
                        t->SetPrice(A->Price);
                        mark = true;
                    }
                    // An empty line whose Price and FloatRate already agree takes RealPrice by
                    // plain assignment, since it has no consumption to move between prices.
                    if (FloatEquals(t->Price, A->Price) && FloatEquals(t->FloatRate, A->FloatRate) &&
                        !FloatEquals(t->RealPrice, A->RealPrice) && FloatEquals(t->Amount, 0))
                        t->RealPrice = A->RealPrice;
                    t->JGAmount = t->AllJG ? t->Amount : 0;
                    t->RecomputeTotals();
                    t->Calculate();
                    if (!priceChanged)
                        t->SetRemark(A->Remark);
                    // The lines of one structure come one after another, so comparing with the
                    // last entry is enough to list each structure once.
                    if (mark && (marked.empty() || marked.back() != ANode))
                        marked.push_back(ANode);
                }
        for (int i = 0; i < ANode->GetStructCount(); ++i)
            self(self, ANode->GetStructNodes(i));
    };
    visit(visit, root);
    TModelDocument* doc = Document();
    // The list has outer structures before inner ones; run backwards, a lower structure is
    // calculated before the one that encloses it.
    if (doc && doc->HasAutoCalc())
        for (auto it = marked.rbegin(); it != marked.rend(); ++it)
            doc->RunCalcList(*it);
}

// ---- values and order ----------------------------------------------------------------------------

void TBasicList::Calculate() {
    ReadKept();
    if (!Calculating)
        Recalc();
}

void TBasicList::Recalc() {
    ReadKept();
    // Lines without consumption are skipped and keep the values they had.
    for (const auto& item : fItems)
        if (!FloatEquals(item->Amount, 0))
            item->Calculate();
}

// Sums a value over the lines in use. "X#m" takes lines whose SelfIndentity contains the single
// character m, "X@c" lines of material category c, and a plain "X" all lines that know the code;
// '#' is looked for before '@'. The result is true in each case, so a code no line knows gives "0"
// and not a failure.
bool TBasicList::GetStrByCode(const QString& ACode, QString& AValue) {
    ReadKept();
    double sum = 0;
    const int hash = ACode.indexOf(u'#');
    const int at = ACode.indexOf(u'@');
    for (const auto& item : fItems) {
        if (FloatEquals(item->Amount, 0))
            continue;
        double v = 0;
        if (hash >= 0) {
            const QString mark = ACode.mid(hash + 1, 1);
            if (!mark.isEmpty() && item->SelfIndentity.contains(mark) &&
                item->GetValueByCode(u'!' + ACode.left(hash), v))
                sum += v;
        } else if (at >= 0) {
            if (item->MaterialCategory.compare(ACode.mid(at + 1), Qt::CaseInsensitive) == 0 &&
                item->GetValueByCode(u'!' + ACode.left(at), v))
                sum += v;
        } else if (ACode == QStringLiteral("主要材料费")) {
            // Counts only lines marked Primary: a primary line of 2 at price 10 and an unmarked
            // one of 3 at price 5 give 20.
            if (item->Primary)
                sum += item->Amount * item->RealPrice;
        } else if (item->GetValueByCode(u'!' + ACode, v)) {
            sum += v;
        }
    }
    AValue = rtl::FloatToStr(sum);
    return true;
}

bool TBasicList::GetValueByCode(const QString& ACode, double& AValue) {
    ReadKept();
    QString text;
    const bool known = GetStrByCode(ACode, text);
    // The number passes through its text form, so it carries the digits that FloatToStr writes and
    // not the full sum.
    AValue = rtl::StrToFloatDef(text, 0);
    return known;
}

ICalcNode* TBasicList::GetParentCalcObject() { return fStructNode; }

namespace {

// <0, 0, >0 on one column; texts by exact character codes, numbers exactly.
int CompareColumn(const TBasicItem* A, const TBasicItem* B, int AColumn) {
    auto text = [](const QString& x, const QString& y) { return x == y ? 0 : (x < y ? -1 : 1); };
    auto number = [](double x, double y) { return FloatEquals(x, y) ? 0 : (x < y ? -1 : 1); };
    // An unknown column compares as equal, so sorting by it leaves the order to the other keys.
    switch (AColumn) {
    case 0: return number(A->Attrib, B->Attrib);
    case 1: return text(A->Code, B->Code);
    case 2: return text(A->Name, B->Name);
    case 3: return text(A->SpecName, B->SpecName);
    case 4: return text(A->Units, B->Units);
    case 5: return number(A->Amount, B->Amount);
    case 6: return number(A->Price, B->Price);
    case 7: return number(A->NewPrice, B->NewPrice);
    case 8: return number(A->RealPrice, B->RealPrice);
    case 9: return number(A->A_dj, B->A_dj);
    case 10: return number(A->B_dj, B->B_dj);
    case 11: return number(A->C_dj, B->C_dj);
    case 12: return number(A->D_dj, B->D_dj);
    case 13: return number(A->E_dj, B->E_dj);
    case 14: return text(A->Remark, B->Remark);
    default: return 0;
    }
}

}  // namespace

void TBasicList::SortItems(const TBasicListSortArray& AKeys) {
    ReadKept();
    if (AKeys.empty())
        return;
    auto before = [&](const std::unique_ptr<TBasicItem>& A, const std::unique_ptr<TBasicItem>& B) {
        // Later keys decide only where earlier ones are equal. Direction 1 is ascending, 0
        // descending, and any other value skips the key: column 1 with 1, then column 8 with 0,
        // sorts by code and puts the highest RealPrice first within a code.
        for (const TBasicListSort& key : AKeys) {
            if (key.Direction != 0 && key.Direction != 1)
                continue;
            const int c = CompareColumn(A.get(), B.get(), key.Column);
            if (c != 0)
                return key.Direction == 1 ? c < 0 : c > 0;
        }
        return false;
    };
    // The page sorts its summary at every fill, mostly in the order it already has: a stable
    // sort of lines already in order leaves them as they are, and one pass finds that out.
    // Only for keys whose equality is exact (texts, the kind): amounts and prices are equal
    // within a tolerance, and a chain of near-equal neighbours can still be out of order.
    const bool exactKeys = std::all_of(AKeys.begin(), AKeys.end(), [](const TBasicListSort& key) {
        return key.Column <= 4 || key.Column == 14;
    });
    if (!exactKeys || !std::is_sorted(fItems.begin(), fItems.end(), before))
        std::stable_sort(fItems.begin(), fItems.end(), before);
    // Both records hold positions, and the sort has moved the lines; left as they were, they would
    // point at the wrong ones.
    fIdentitiesValid = false;
    RebuildKeys();
}

// ---- stored forms --------------------------------------------------------------------------------

bool TBasicList::SavetoWriter(filer::TWriter& w, int Aver) {
    ReadKept();
    // The order is lines, bulk lines, column formulas, each behind its count, then the two flags.
    // LoadfromReader reads in the same order, so a change in one needs the same change in the
    // other.
    w.WriteInteger(GetItemCount());
    for (const auto& item : fItems)
        item->SavetoWriter(w, Aver);
    w.WriteInteger(dcItemCount());
    for (const auto& item : fDcItems)
        item->SavetoWriter(w, Aver);
    w.WriteInteger(int(ColumnFormulas.size()));
    for (const QString& line : ColumnFormulas)
        w.WriteString(line);
    // Both sides test the same version limit; a reader of version 44 or lower does not expect
    // these two values.
    if (Aver > 44) {
        w.WriteBoolean(HasJxSplit);
        w.WriteBoolean(HasTongSplit);
    }
    return true;
}

bool TBasicList::LoadfromReader(filer::TReader& r, int Aver) {
    // The old lines go before the first byte is read, so a failed load does not bring them back.
    ItemClear();
    // Each line is dozens of values of at least one byte: a count beyond the bytes left is
    // damage, not a reason to allocate.
    auto readCount = [&]() {
        const qint32 n = r.ReadInteger();
        if (n < 0 || n > r.BytesLeft())
            throw filer::EReadError("summary count beyond the data");
        return n;
    };
    try {
        const qint32 count = readCount();
        for (qint32 i = 0; i < count; ++i) {
            auto item = std::make_unique<TBasicItem>(this);
            item->LoadfromReader(r, Aver);
            fItems.push_back(std::move(item));
        }
        // The lines were pushed straight into the list, past KeyAdd, so the index is built once
        // from all of them.
        RebuildKeys();
        fIdentitiesValid = false;
        // Older projects kept the tender keys of summary lines in a document list by key.
        if (Aver < 67)
            if (TStructDocumentSite* site = StructSiteOf(Document()))
                for (const auto& item : fItems) {
                    QString tender;
                    if (site->TenderGuidOf(item->GLJGUID, tender))
                        item->TenderGUID = tender;
                }
        std::vector<std::unique_ptr<TBasicItem>> bulk;
        const qint32 dcCount = readCount();
        for (qint32 i = 0; i < dcCount; ++i) {
            auto item = std::make_unique<TBasicItem>(this);
            item->LoadfromReader(r, Aver);
            bulk.push_back(std::move(item));
        }
        // Bulk lines are swapped in only when all are read, and the formulas below likewise.
        // Damage in either part leaves the earlier content of that part in place.
        fDcItems = std::move(bulk);
        const qint32 formulas = readCount();
        QStringList lines;
        for (qint32 i = 0; i < formulas; ++i)
            lines << r.ReadString();
        ColumnFormulas = lines;
        if (Aver > 44) {
            HasJxSplit = r.ReadBoolean();
            HasTongSplit = r.ReadBoolean();
        }
    } catch (const filer::EReadError&) {
        // Lines read before the damage stay in the list, so they must be indexed even though the
        // load reports failure.
        RebuildKeys();
        return false;
    }
    return true;
}

bool TBasicList::LoadfromStream(QIODevice* AStream) {
    return LoadVersionedStream(AStream, [&](filer::TReader& r, int v) {
        return LoadfromReader(r, v);
    });
}

bool TBasicList::SaveToStream(QIODevice* AStream, int Aver) {
    ReadKept();
    return SaveVersionedStream(AStream, Aver, [&](filer::TWriter& w) {
        return SavetoWriter(w, Aver);
    });
}

bool TBasicList::LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    return TBudgetStroage::LoadfromStroage(AParent, AName, Aver);
}

bool TBasicList::SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) {
    // Unread at the version it was stored in: its stored bytes are what a read and a write
    // would give back.
    {
        // The lock keeps another thread from starting to read the bytes while they are copied out.
        // Its scope ends before the ordinary save, which takes over when nothing is kept or
        // another version is wanted.
        const std::lock_guard lock(KeptMutex());
        if (fKept && fKept->Version == Aver)
            return AParent && AParent->writeStream(AName, fKept->Stored);
    }
    return TBudgetStroage::SavetoStroage(AParent, AName, Aver);
}

bool TBasicList::LoadfromStroageLater(cfb::Storage* AParent, const QString& AName, int Aver) {
    // Only an empty summary is kept for later: lines already handed out stay as they are
    // until a read replaces them. Older records take document data at the read: read now.
    if (!AParent || fKept || !fItems.empty() || !fDcItems.empty())
        return LoadfromStroage(AParent, AName, Aver);
    std::optional<QByteArray> stored = ReadStoredBytes(AParent, AName);
    // Only a missing stream is reported here. Damage inside the bytes shows up at the first use,
    // after this method has already returned true.
    if (!stored)
        return false;
    const int version = StoredRecordVersion(*stored);
    if (version < 67)
        return LoadfromStroage(AParent, AName, Aver);
    const std::lock_guard lock(KeptMutex());
    fKept = std::make_unique<TKeptBytes>();
    fKept->Stored = std::move(*stored);
    fKept->Version = version;
    fIdentitiesValid = false;
    // Set last and with release order, so a thread that reads the flag with acquire also sees the
    // bytes and version stored before it.
    fKeptUnread.store(true, std::memory_order_release);
    return true;
}

void TBasicList::ReadKeptNow() {
    // One reader at a time; the reading thread itself comes back here through the summary's
    // own methods and finds nothing kept.
    const std::lock_guard lock(KeptMutex());
    // Moved out before the load, so a nested call from the loading methods finds nothing and
    // returns before the flag guard exists. A second thread waits at the lock until the lines are
    // complete.
    std::unique_ptr<TKeptBytes> kept = std::move(fKept);
    if (!kept)
        return;
    // Cleared however the read ends.
    struct TClear {
        // The flag stays up during the load, so other threads still come to the lock instead of
        // using half-read lines, and the destructor lowers it even if the load throws.
        std::atomic<bool>& Flag;
        ~TClear() { Flag.store(false, std::memory_order_release); }
    } clear{fKeptUnread};
    const bool ok = LoadfromStoredBytes(kept->Stored, kept->Version);
    // Damage found only now is logged as a read at the open would have logged it; the
    // summary keeps what the read left, as such an open does.
    if (!ok && fStructNode)
        if (TStructDocumentSite* site = StructSiteOf(Document()))
            site->WriteLog(QStringLiteral("%1 加载工料机出错").arg(fStructNode->View->Name));
}

// ---- hooks ---------------------------------------------------------------------------------------

TStructNode* AsStructNode(TObjectNode* ANode) {
    // Exactly these classes (nearly every call) skip the general cast.
    if (!ANode)
        return nullptr;
    const std::type_info& type = typeid(*ANode);
    // The class's own type_info object answers at once; others still compare by name.
    if (&type == &typeid(TStructNode))
        return static_cast<TStructNode*>(ANode);
    if (&type == &typeid(TStructRoot))
        return static_cast<TStructRoot*>(ANode);
    if (type == typeid(TStructNode))
        return static_cast<TStructNode*>(ANode);
    if (type == typeid(TStructRoot))
        return static_cast<TStructRoot*>(ANode);
    // Reached only by classes derived further from these two, or by nodes that are no structure,
    // for which it gives null.
    return dynamic_cast<TStructNode*>(ANode);
}

// Null if the node is no structure, has no record, or has a record of another class; callers take
// that as no summary. Asking can trigger the delayed read, so even a simple query may cost a full
// load.
TBasicList* SummaryOf(TObjectNode* AStructNode) {
    TStructNode* node = AsStructNode(AStructNode);
    TStructRecord* record = node ? node->BasicList.get() : nullptr;
    if (!record)
        return nullptr;
    TBasicList* list = typeid(*record) == typeid(TBasicList) ? static_cast<TBasicList*>(record)
                                                            : dynamic_cast<TBasicList*>(record);
    // Whoever asks for the summary gets it read, public fields included.
    if (list)
        list->ReadKept();
    return list;
}

void RegisterBasicListClass() {
    // The factory ties each summary to the structure that owns it; through that node the summary
    // reaches its document, sheets and parent.
    RegisterStructRecordClass(TStructRecordKind::BasicList, [](TStructNode* AOwner) {
        return std::unique_ptr<TStructRecord>(new TBasicList(AOwner));
    });
}

void TModelDocument::RegisterInSummary(TObjectNode* AStructNode, TObjectNode* ALine) {
    // Documents that are not projects keep no running summary, so filing does nothing there;
    // UnregisterFromSummary applies the same condition, which keeps the two calls balanced.
    if (TBasicList* list = IsProject() ? SummaryOf(AStructNode) : nullptr)
        list->AddObjectNode(ALine);
}

void TModelDocument::UnregisterFromSummary(TObjectNode* AStructNode, TObjectNode* ALine) {
    if (TBasicList* list = IsProject() ? SummaryOf(AStructNode) : nullptr)
        list->RemoveObjectNode(ALine);
}

void TModelDocument::SetSummaryTenderGUID(TObjectNode* AStructNode, const QString& AGLJGUID,
                                          const QString& ATenderGUID) {
    // Changes all lines of the key, whatever their price or amount. The enclosing summaries are
    // not touched.
    if (TBasicList* list = SummaryOf(AStructNode))
        for (TBasicItem* item : list->ItemsOfKey(AGLJGUID))
            item->TenderGUID = ATenderGUID;
}

bool INodeKindHost::FindSummaryLine(TObjectNode* AStructNode, const QString& AGLJGUID,
                                    TSummaryLinePrices& ALine) {
    TBasicList* list = SummaryOf(AStructNode);
    TBasicItem* item = list ? list->GetItemByGUID(AGLJGUID) : nullptr;
    // ALine is left untouched when no line in use has the key, so the caller must test the result
    // before reading the prices.
    if (!item)
        return false;
    ALine.RealPrice = item->RealPrice;
    ALine.NormPrice = item->Price;
    ALine.MarketPrice = item->NewPrice;
    ALine.HasZanguNode = item->HasZanguItem;
    ALine.FloatRate = item->FloatRate;
    return true;
}

void INodeKindHost::SetSummaryLinePrice(TObjectNode* AStructNode, const QString& AGLJGUID,
                                        double ANormPrice) {
    if (TBasicList* list = SummaryOf(AStructNode))
        if (TBasicItem* item = list->GetItemByGUID(AGLJGUID))
            item->SetPrice(ANormPrice);
}

void INodeKindHost::SetSummaryLineNewPrice(TObjectNode* AStructNode, const QString& AGLJGUID,
                                           double AMarketPrice) {
    if (TBasicList* list = SummaryOf(AStructNode))
        if (TBasicItem* item = list->GetItemByGUID(AGLJGUID))
            item->SetNewPrice(AMarketPrice);
}

bool INodeKindHost::HasJxSplit(TObjectNode* AStructNode) const {
    TBasicList* list = SummaryOf(AStructNode);
    // A structure without a summary counts as splitting, so the answer is false only where a
    // summary has the flag switched off.
    return !list || list->HasJxSplit;
}

bool INodeKindHost::HasTongSplit(TObjectNode* AStructNode) const {
    TBasicList* list = SummaryOf(AStructNode);
    return !list || list->HasTongSplit;
}

TSearchCustomNodeList* TBasicList::SearchList() {
    // Created at the first request and owned by the summary, so the pointer is valid as long as
    // the summary holds the list and must not be deleted by the caller.
    if (!fSearchList)
        fSearchList = std::make_unique<TSearchCustomNodeList>();
    return fSearchList.get();
}

}  // namespace qv::model
