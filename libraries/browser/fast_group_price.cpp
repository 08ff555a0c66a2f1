/*
 * Supports composing a bill's price from library rations, without any window of its own. A request
 * node is resolved to a bill, whose texts and present rations fill the display, and a text search
 * over the ration libraries offers further entries. The chosen rows then go to SaveComposition,
 * which fetches a copy of each item, hangs it under the bill and settles its quantity expression.
 * Rows read from the bill itself are marked Existing, so saving the list again does not insert
 * them twice.
 */
#include "libraries/browser/fast_group_price.h"

#include "documents/library/data_index.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "libraries/browser/browser_host.h"
#include "libraries/browser/library_placement.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

namespace qv::libraries {

using model::TObjectNode;

namespace {
// Accepts null, so callers can pass a parent or a walk result unchecked.
bool isBill(const TObjectNode* n) { return n && n->Attrib == model::saBill; }
}  // namespace

TObjectNode* FastPriceBill(TObjectNode* node) {
    if (!node)
        return nullptr;
    if (isBill(node))
        return node;
    // Tested before the walk, so a ration resolves to the bill it belongs to and not to the one
    // after it. Only the direct parent counts; a deeper node goes on to the walk.
    if (isBill(node->ParentNode()))
        return node->ParentNode();
    for (TObjectNode* n = node->GetNofxNext2(); n; n = n->GetNofxNext2())
        if (isBill(n))
            return n;
    return nullptr;
}

TObjectNode* AdjacentBill(TObjectNode* bill, bool forward) {
    if (!bill)
        return nullptr;
    // Starts at the neighbour, so the given bill is never its own result.
    for (TObjectNode* n = forward ? bill->GetNofxNext2() : bill->GetPrev2(); n;
         n = forward ? n->GetNofxNext2() : n->GetPrev2()) {
        // Tested before the bill check, which keeps the walk within the page of the starting bill.
        if (n->Attrib == model::saSheet)
            return nullptr;
        if (isBill(n) && !n->IsAnalysis())
            return n;
    }
    return nullptr;
}

// Needs a non-null bill with a view, as does FastPriceMemoLines.
QString FastPriceCaption(TObjectNode* bill) {
    return QStringLiteral("快速组价  序号 ") + bill->LineNo + QStringLiteral(" 编号: ") + bill->View->GetCode();
}

QStringList FastPriceMemoLines(TObjectNode* bill) {
    return {bill->View->GetName(), QStringLiteral("清单特征:"), bill->View->IndContent};
}

QString RoundedPrice(double price) { return rtl::FloatToStr(rtl::RoundToDigits(3, price)); }

// Takes direct children only, in their order; a null bill gives an empty list. Source keeps its
// default, Existing, which makes HasData() false.
QList<TCompositionRow> ExistingCompositionRows(TObjectNode* bill) {
    QList<TCompositionRow> rows;
    for (int i = 0; bill && i < bill->NodeCount(); ++i) {
        TObjectNode* n = bill->Nodes(i);
        if (n->Attrib != model::saRation)
            continue;
        TCompositionRow row;
        row.Code = n->View->GetCode();
        row.Name = n->View->GetName();
        row.Units = n->View->GetUnits();
        row.Price = n->View->Price;
        row.Expression = n->View->AmountExpression;
        rows << row;
    }
    return rows;
}

// Names and codes are parallel lists, read up to the shorter one. With codes {"", "A", "B"}, a key
// ending in "B" gives names[2]; the comparison is case-sensitive.
QString SpecialtyOf(const QString& libraryBid, const QStringList& names, const QStringList& codes) {
    if (libraryBid.isEmpty())
        return {};
    const QString last = libraryBid.right(1);
    // The lists start with "全部", which names no group.
    for (int i = 1; i < codes.size() && i < names.size(); ++i)
        if (codes[i] == last)
            return names[i];
    return {};
}

QList<TFeatureHit> SearchByFeatures(documents::TBudgetDataBase& db, const QString& key, const QString& unitBidStr,
                                    const QStringList& names, const QStringList& codes) {
    QList<TFeatureHit> hits;
    const QString k = key.toUpper();
    // An empty key would be contained in every text and return whole libraries.
    if (k.isEmpty())
        return hits;
    for (int l = 0; l < db.GetItemCount(); ++l) {
        const documents::TDataBaseItem* item = db.GetItems(l);
        if (item->Style < documents::LibraryLineStyle || !item->DataIndex ||
            item->DataIndex->fileType != model::ftRation)
            continue;
        const documents::TDataIndex& index = *item->DataIndex;
        // The index's own key wins; the library item's key is the fallback. It decides both the
        // specialty and whether a hit counts as own.
        const QString bid = index.Bid.isEmpty() ? item->Bid : index.Bid;
        const QString specialty = SpecialtyOf(bid, names, codes);
        for (int i = 0; i < index.GetItemCount(); ++i) {
            const documents::TDataIndexItem* e = index.GetItems(i);
            if (e->Code.isEmpty() || !e->Text.toUpper().contains(k))
                continue;
            TFeatureHit hit;
            hit.Ref = MakeRef(db, l, i);
            hit.Code = e->Code;
            hit.Name = e->GetSpecName().isEmpty() ? e->GetName() : e->GetName() + u' ' + e->GetSpecName();
            hit.Units = e->GetUnits();
            hit.Price = e->GetPrice();
            hit.Specialty = specialty;
            // Own hits after the first go to position 1, so they end up newest first behind the
            // leading one. With a foreign hit F of another specialty, then own hits A, B, C, the
            // list grows as F; A F; A B F; A C B F.
            if (!rtl::SameText(unitBidStr, bid))
                hits.append(hit);
            else if (hits.isEmpty() || hits.first().Specialty != hit.Specialty)
                hits.prepend(hit);
            else
                hits.insert(1, hit);
        }
    }
    return hits;
}

// With division on and multiple 100, "35" becomes "(35)/100" and "Q" becomes "(Q)/100", while
// "Q*2" stays. The brackets make the division apply to the whole expression, as in "(3+4)/10".
QString CompositionExpression(const QString& itemExpression, const QString& rowExpression, int multiple,
                              bool unitDivision) {
    const QString upper = itemExpression.toUpper();
    if (upper.contains(u'Q') && upper != QStringLiteral("Q"))
        return itemExpression;
    if (!rowExpression.isEmpty() && unitDivision && multiple != 1)
        return QStringLiteral("(%1)/%2").arg(itemExpression).arg(multiple);
    return itemExpression;
}

TFastPriceSaveResult SaveComposition(ILibraryBrowserHost& host, documents::TBudgetDataBase& db, TObjectNode* bill,
                                     const QList<TCompositionRow>& rows) {
    TFastPriceSaveResult result;
    documents::TProjectFile* file = host.BrowserProject();
    auto* unit = bill ? dynamic_cast<model::TStructNode*>(bill->StructNode()) : nullptr;
    if (!bill || !file || !unit)
        return result;
    // Read before the guard below clears the switch; afterwards it would always be false.
    const bool autoCalc = file->FileRule->HasAutoCalc;
    {
        // Both switches come back also when an insertion raises.
        const model::TFlagGuard calc(file->FileRule->HasAutoCalc, false);
        const model::TFlagGuard templates(file->FileCalcOption->UnData, false);
        TLibraryPlacement placement(host, db);
        const QString indStr = file->FileRule->BudgetDataBaseIndstr;
        for (const TCompositionRow& row : rows) {
            if (!row.HasData())
                continue;
            std::unique_ptr<TObjectNode> item;
            if (row.Source == TCompositionRow::Entry) {
                item = placement.Fetch(ResolveEntry(db, row.Ref), unit);
            } else {
                // A guide row holds a code, not an entry reference, so it is searched for: first
                // with the record's library hint, or the bill's key if that is blank, then with
                // the trade project's library string. The first hit is used.
                const QString hint = rtl::Trim(row.Record.LibIndex);
                bool found = db.SearchObject(row.Record.fCode, {model::ftRation}, indStr, QString(),
                                             hint.isEmpty() ? bill->Bid : hint);
                if (!found)
                    found = db.SearchObject(row.Record.fCode, {model::ftRation}, indStr, QString(),
                                            unit->DataBaseIndexStr);
                if (found)
                    item = placement.Fetch(db.GetSearchDataIndexs(0), unit);
            }
            // Covers both a failed search and a fetch that gave nothing; the remaining rows are
            // still saved.
            if (!item) {
                result.NotFound << row.Code;
                continue;
            }
            // Kept because item is empty once ownership has moved to the bill.
            TObjectNode* placed = item.get();
            TObjectNode* last = bill->GetLastChild2();
            // A trailing blank line stays last. Children R, blank with new rows A, B become R, A,
            // B, blank.
            if (last && last->Attrib == model::saBlank)
                bill->InsertNodeBefore(last, std::move(item));
            else
                bill->AddNode(std::move(item));
            ++result.Inserted;
            QString expression = placed->View->AmountExpression;
            if (!row.Expression.isEmpty())
                expression = row.Expression;
            // The row's expression, if given, has already replaced the item's own, so it is the
            // one checked for "Q" and divided. Without one, the item's expression comes back
            // unchanged and is not set again.
            expression = CompositionExpression(expression, row.Expression, UnitMultiple(placed),
                                               file->UnitExchange());
            if (expression != placed->View->AmountExpression || !row.Expression.isEmpty())
                placed->View->SetAmountExpression(expression);
        }
    }
    // Runs after the guards' scope has ended, so the recalculation sees both switches restored.
    // When nothing was inserted, the project is neither marked modified nor recalculated.
    if (result.Inserted > 0) {
        host.BrowserSetModified();
        if (autoCalc)
            unit->Calc();
    }
    return result;
}

}  // namespace qv::libraries
