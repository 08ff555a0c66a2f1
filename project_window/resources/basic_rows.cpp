/*
 * Turns the lines of a resource summary list into grid rows and decides which of them are shown.
 * BasicListRows sorts the list in place, packs filter, search words and split flags into one
 * TBasicDropContext, and keeps the items that BasicItemDropped lets through. Texts come from
 * FillBasicItemRow, which asks BasicItemCellText for the ids 0 to kBasicColumnCount - 1, so a
 * cell's index in a row is its column id. RefreshBasicItemRows compares those texts with a filled
 * grid and sets the differing ones, matching line and row by position alone.
 */
#include "project_window/resources/basic_rows.h"

#include "app/grid/tree_list_rows.h"

#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/core/model_types.h"
#include "model/nodes/object_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/bills/column_sets.h"
#include "platform/rtl/prefetch.h"

#include <algorithm>

namespace qv::project_window {

using model::TBasicItem;

namespace {

QString flag(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// AKinds is a bit mask whose lowest bit stands for saRG: an in-range kind two above saRG tests bit
// value 4, so a mask of 5 passes it and saRG but not the kind between. The range test comes first
// because a kind below saRG would give a negative shift, which is undefined.
bool kindPasses(int AKinds, int AAttrib) {
    if (AAttrib < model::saRG || AAttrib > model::saSB)
        return false;
    return (AKinds & (1 << (AAttrib - model::saRG))) != 0;
}

// The search asks a few short texts of every line for a short word: a plain scan for the
// word's first code unit and a comparison of the rest finds it as QString::contains does
// (case-sensitive, by code units), without that call's set-up for long texts.
struct TWord {
    // Borrowed from the QString the word came from, which must outlive this struct unchanged.
    const QChar* Units;
    qsizetype Size;
};

bool textHas(const QString& AText, const TWord& AWord) {
    const qsizetype n = AWord.Size;
    const qsizetype m = AText.size();
    // An empty word matches any text, and returning here keeps w[0] below from reading a word
    // without units.
    if (n == 0)
        return true;
    if (n > m)
        return false;
    const QChar* h = AText.constData();
    const QChar* w = AWord.Units;
    const QChar first = w[0];
    // The last start that leaves room for the word is m - n: a text of 5 units and a word of 3
    // give the starts 0, 1 and 2. The comparison of the n - 1 units after h[i] therefore stays
    // inside the text.
    for (qsizetype i = 0, last = m - n; i <= last; ++i)
        if (h[i] == first && std::equal(w + 1, w + n, h + i + 1))
            return true;
    return false;
}

// The six texts are searched one by one, so a match cannot span two fields. BasicListRows
// prefetches the same six; a field added here belongs there too.
bool wordIn(const TBasicItem& I, const QString& AWord) {
    const TWord w{AWord.constData(), AWord.size()};
    return textHas(I.Code, w) || textHas(I.Name, w) || textHas(I.SimpleName, w) || textHas(I.SpecName, w) ||
           textHas(I.Units, w) || textHas(I.Remark, w);
}

}  // namespace

QString BasicItemCellText(const TBasicItem& I, int id, int row) {
    // Both tables follow the column ids: id 25 gives C_dj and id 30 gives C_wb. wb holds pointers,
    // which spares copying five strings for every cell asked for.
    const double dj[] = {I.A_dj, I.B_dj, I.C_dj, I.D_dj, I.E_dj};
    const QString* wb[] = {&I.A_wb, &I.B_wb, &I.C_wb, &I.D_wb, &I.E_wb};
    if (id >= 23 && id <= 27)
        return CellNumber(dj[id - 23]);
    if (id >= 28 && id <= 32)
        return *wb[id - 28];
    // The ids are also the positions in FillBasicItemRow's list, so renumbering a case moves its
    // text to another column. The gap from 23 to 32 is answered above.
    switch (id) {
    case 0: return QString::number(row);
    case 1: return NodeKindName(I.Attrib);
    case 2: return I.SelfIndentity;
    case 3: return I.FastCode;
    case 4: return I.Code;
    case 5: return I.Name;
    case 6: return I.SimpleName;
    case 7: return I.SpecName;
    case 8: return I.Units;
    case 9: return CellNumber(I.Amount);
    case 10: return I.Codeid;
    case 11: return CellNumber(I.Price);
    case 12: return CellNumber(I.OtherPrice);
    case 13: return CellNumber(I.BudgetPrice);
    case 14: return CellNumber(I.NewPrice);
    case 15: return CellNumber(I.FloatRate);
    case 16: return CellNumber(I.RealPrice);
    case 17: return CellNumber(I.JGAmount);
    case 18: return flag(I.MainBasic);
    case 19: return flag(I.Primary);
    case 20: return flag(I.HasZanguItem);
    case 21: return I.dcCode;
    case 22: return CellNumber(I.dcxs);
    case 33: return I.Makein;
    case 34: return I.Remark;
    case 35: return I.PriceSource;
    case 36: return flag(I.A_XZ);
    case 37: return flag(I.B_XZ);
    case 38: return flag(I.C_XZ);
    case 39: return CellNumber(I.VsRealPrice);
    case 40: return CellNumber(I.VsAmount);
    case 41: return I.MaterialCategory;
    case 42: return flag(I.AllJG);
    case 43: return I.NewPriceExpression;
    case 44: return I.Brand;
    case 45: return I.Supplier;
    case 46: return CellNumber(I.ProTaxPrice);
    case 47: return CellNumber(I.TaxRate);
    case 48: return CellNumber(I.LossRate);
    case 49: return CellNumber(I.BusinessTaxRate);
    case 50: return CellNumber(I.IncTaxPrice);
    default: return {};
    }
}

QStringList FillBasicItemRow(const TBasicItem& AItem, int ARowNumber) {
    QStringList cells;
    cells.reserve(kBasicColumnCount);
    for (int id = 0; id < kBasicColumnCount; ++id)
        cells << BasicItemCellText(AItem, id, ARowNumber);
    return cells;
}

// Only the blank character separates words. "a  b c d" gives "a", "b" and "c d": the second trim
// swallows the doubled blank, and whatever follows the second word stays together as the third.
// Since the text is trimmed first, a blank found in it has something after it, so the rest is not
// empty.
QStringList SplitBasicSearch(const QString& AText) {
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return {};
    const int blank = text.indexOf(u' ');
    if (blank < 0)
        return {text};
    QStringList words{text.left(blank)};
    const QString rest = text.mid(blank + 1).trimmed();
    const int next = rest.indexOf(u' ');
    if (next < 0) {
        words << rest;
    } else {
        words << rest.left(next);
        words << rest.mid(next + 1).trimmed();
    }
    return words;
}

TBasicDropContext BasicDropContext(const documents::TBasicListFilter* AFilter, const QString& ASearch,
                                   bool AJxSplit, bool ATongSplit) {
    TBasicDropContext c;
    // Kept as a pointer, so the filter must outlive the context.
    c.Filter = AFilter;
    c.Words = SplitBasicSearch(ASearch);
    c.JxSplit = AJxSplit;
    c.TongSplit = ATongSplit;
    // Folded here because BasicItemDropped looks for it in an upper-cased SelfIndentity; a context
    // filled by hand has to fold it too.
    if (AFilter)
        c.SpecialMark = AFilter->SpecialMaterial.toUpper();
    return c;
}

bool BasicItemDropped(const TBasicItem& I, const TBasicDropContext& c) {
    using model::FloatEquals;
    // One non-zero amount is enough to go on: Amount 0 with VsAmount 3 passes to the next rules.
    if (FloatEquals(I.Amount, 0) && FloatEquals(I.VsAmount, 0))
        return true;
    if (const documents::TBasicListFilter* f = c.Filter) {
        if (!kindPasses(f->Kinds, I.Attrib))
            return true;
        if (f->OnlyWithAnalysis && !I.Split)
            return true;
        // Ticked choices add up: with ASelect and BSelect on, a line needs both A_XZ and B_XZ.
        if ((f->ASelect && !I.A_XZ) || (f->BSelect && !I.B_XZ) || (f->CSelect && !I.C_XZ))
            return true;
        const double dj[] = {I.A_dj, I.B_dj, I.C_dj, I.D_dj, I.E_dj};
        // PriceNotZero[k] belongs to dj[k], in the order A to E: with flags 1 and 3 set, a line
        // needs both B_dj and D_dj to be non-zero.
        for (int k = 0; k < 5; ++k)
            if (f->PriceNotZero[size_t(k)] && FloatEquals(dj[k], 0))
                return true;
        if ((f->MainMaterial && !I.Primary) || (f->ProvisionalMaterial && !I.HasZanguItem))
            return true;
        if (f->OwnerSupplied && !I.AllJG && FloatEquals(I.JGAmount, 0))
            return true;
        if (f->ResponseMaterial && I.Origin != model::OtTender)
            return true;
        // This mark may stand anywhere in the text, while the two filter texts below must equal
        // the whole field. An empty filter text switches its rule off.
        if (!c.SpecialMark.isEmpty() && !I.SelfIndentity.toUpper().contains(c.SpecialMark))
            return true;
        if (!f->MaterialClass.isEmpty() && f->MaterialClass.compare(I.MaterialCategory, Qt::CaseInsensitive) != 0)
            return true;
        if (!f->BigMaterialNo.isEmpty() && f->BigMaterialNo.compare(I.dcCode, Qt::CaseInsensitive) != 0)
            return true;
    }
    if (c.Words.size() == 1) {
        if (!wordIn(I, c.Words.front()))
            return true;
    } else {
        // Every word has to be found, but each may be in a different field: "pipe 20" keeps a line
        // with "pipe" in Name and "20" in SpecName. Without words the loop drops nothing.
        for (const QString& w : c.Words)
            if (!w.isEmpty() && !wordIn(I, w))
                return true;
    }
    // Either flag is enough to keep a split line; with both off it is dropped even when it matches
    // the search.
    return I.Split && !c.JxSplit && !c.TongSplit;
}

std::vector<TBasicItem*> BasicListRows(model::TBasicList& AList,
                                       const std::vector<documents::TBasicListSort>& ASorts,
                                       const QString& ASearch, const documents::TBasicListFilter* AFilter) {
    model::TBasicListSortArray keys;
    keys.reserve(ASorts.size());
    for (const documents::TBasicListSort& s : ASorts)
        keys.push_back({s.Column, s.Direction});
    // Reorders the caller's list itself, not a copy, and must come before the walk, which takes
    // the rows by index. Without keys the present order stays.
    if (!keys.empty())
        AList.SortItems(keys);
    const TBasicDropContext c = BasicDropContext(AFilter, ASearch, AList.HasJxSplit, AList.HasTongSplit);
    std::vector<TBasicItem*> rows;
    rows.reserve(size_t(AList.GetItemCount()));
    // A search reads six texts of every line, each its own block: the lines a few dozen ahead
    // are asked for first, their texts half as far ahead (their places are read by then).
    constexpr int kAhead = 32;
    const bool searching = !c.Words.isEmpty();
    const int count = AList.GetItemCount();
    for (int i = 0; i < count; ++i) {
        // The line at index 40 is asked for at i = 8 and its texts at i = 24. The first lines get
        // less or no advance notice, which affects speed but not the result.
        if (searching) {
            if (i + kAhead < count)
                if (const TBasicItem* ahead = AList.GetItems(i + kAhead))
                    rtl::PrefetchBlock(ahead, sizeof(TBasicItem));
            if (i + kAhead / 2 < count)
                if (const TBasicItem* ahead = AList.GetItems(i + kAhead / 2))
                    for (const QString* text : {&ahead->Code, &ahead->Name, &ahead->SimpleName, &ahead->SpecName,
                                                &ahead->Units, &ahead->Remark})
                        rtl::Prefetch(text->constData());
        }
        if (TBasicItem* item = AList.GetItems(i); item && !BasicItemDropped(*item, c))
            rows.push_back(item);
    }
    return rows;
}

int RefreshBasicItemRows(app::TTreeListRows& ARows, const std::vector<model::TBasicItem*>& ALines) {
    // A notice per cell would look its row up among all the rows: the texts change unheard
    // and the grid is told once.
    app::ITreeListSourceListener* listener = ARows.Listener();
    // Puts the listener back if something in the loop throws; otherwise the explicit call further
    // down has done so already and the same pointer is set once more.
    struct TRelisten {
        app::TTreeListRows& Rows;
        app::ITreeListSourceListener* Listener;
        ~TRelisten() { Rows.SetListener(Listener); }
    } relisten{ARows, listener};
    ARows.SetListener(nullptr);
    int changed = 0;
    // The shorter side sets the bound: 10 lines against 8 rows refresh 8, and surplus rows keep
    // their old texts.
    const int n = std::min(int(ALines.size()), ARows.RowCount(0));
    for (int i = 0; i < n; ++i) {
        const app::TTreeListRow r = ARows.Row(0, i);
        const QStringList cells = FillBasicItemRow(*ALines[size_t(i)], i + 1);
        bool rowChanged = false;
        for (int id = 0; id < cells.size(); ++id)
            if (ARows.Text(r, id) != cells[id]) {
                ARows.SetText(r, id, cells[id]);
                rowChanged = true;
            }
        changed += rowChanged;
    }
    // Reattached before the notice goes out, so the listener is in place again while it handles
    // the change.
    ARows.SetListener(listener);
    if (changed > 0 && listener)
        listener->SourceChangedAll();
    return changed;
}

}  // namespace qv::project_window
