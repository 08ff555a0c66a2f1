/*
 * Copies market prices from one structure node's summary to those of other nodes, matching items
 * by the fields the user picked. CopyPriceRows flattens the structure tree into rows;
 * ApplyCopyPriceToOtherPro takes the checked ones, runs CopyPricesToList on each and calculates
 * the file once at the end.
 */
#include "tools/editing/resources/prices/copy_price_to_other_pro.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/files/base_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"

#include <QHash>

namespace qv::tools::editing {

using model::TBasicItem;
using model::TStructNode;

namespace {

QString nameOf(TStructNode* n) { return n->View ? n->View->GetName() : QString(); }

// The last value is true for nodes whose BidStr equals the source's, which includes the source
// itself.
TCopyPriceRow tradeRow(int ALevel, TStructNode* ANode, const TStructNode* ASource) {
    return {ALevel, nameOf(ANode), ANode->TradeType, ANode, ASource && ANode->BidStr == ASource->BidStr};
}

// Code "C01" and unit "T" give "c01", the separator and "t". With no condition set every key would
// be empty and all items would match, so callers test C.Any() first.
QString matchKey(const TBasicItem* I, const TCopyPriceConditions& C) {
    QString key;
    const QChar sep(0x1f);
    if (C.Code)
        key += I->Code.toLower() + sep;
    if (C.Name)
        key += I->Name.toLower() + sep;
    if (C.SpecName)
        key += I->SpecName.toLower() + sep;
    if (C.Units)
        key += I->Units.toLower();
    return key;
}

}  // namespace

std::vector<TCopyPriceRow> CopyPriceRows(TStructNode* ASource, TStructNode* ARoot) {
    std::vector<TCopyPriceRow> rows;
    if (!ARoot)
        return rows;
    // Root and unit rows carry no node, so the apply skips them even when checked.
    rows.push_back({0, nameOf(ARoot), QStringLiteral("整体工程"), nullptr, false});
    for (int i = 0; i < ARoot->GetStructCount(); ++i) {
        TStructNode* child = ARoot->GetStructNodes(i);
        if (child->Attrib == model::saUnit) {
            rows.push_back({1, nameOf(child), QStringLiteral("单位工程"), nullptr, false});
            for (int j = 0; j < child->GetStructCount(); ++j)
                rows.push_back(tradeRow(2, child->GetStructNodes(j), ASource));
        } else if (child->Attrib == model::saPro) {
            rows.push_back(tradeRow(1, child, ASource));
        }
    }
    return rows;
}

int CopyPricesToList(const model::TBasicList* S, model::TBasicList* T, const TCopyPriceConditions& C) {
    if (!S || !T || !C.Any())
        return 0;
    // The last source item of a key is the one whose price a target of that key ends with.
    QHash<QString, const TBasicItem*> last;
    last.reserve(S->GetItemCount());
    for (int i = 0; i < S->GetItemCount(); ++i) {
        const TBasicItem* I = S->GetItems(i);
        last.insert(matchKey(I, C), I);
    }
    int count = 0;
    const model::TBasicList::TNodeIndexHold hold(T);
    for (int i = 0; i < T->GetItemCount(); ++i) {
        TBasicItem* I = T->GetItems(i);
        const auto it = last.constFind(matchKey(I, C));
        // Equal prices are skipped, so the count covers only items that really changed.
        if (it == last.constEnd() || model::FloatEquals(I->NewPrice, it.value()->NewPrice))
            continue;
        I->SetNewPrice(it.value()->NewPrice);
        ++count;
    }
    return count;
}

bool ApplyCopyPriceToOtherPro(TStructNode* ASource, const std::vector<TCopyPriceRow>& ARows,
                              const TCopyPriceConditions& C) {
    if (!ASource || !C.Any())
        return false;
    const model::TBasicList* source = model::SummaryOf(ASource);
    auto* file = dynamic_cast<documents::TBaseFile*>(ASource->BaseFile());
    {
        // The guard spans all copies and the closing Calc; the inner block ends it before the
        // return.
        documents::TAutoCalcGuard guard(file);
        for (const TCopyPriceRow& row : ARows) {
            // CopyPriceRows does not test the kind of a unit's children, so it is tested here.
            if (!row.Checked || !row.Node || row.Node == ASource || row.Node->Attrib != model::saPro)
                continue;
            // A node without a summary is harmless: CopyPricesToList returns 0 for a null list.
            CopyPricesToList(source, model::SummaryOf(row.Node), C);
        }
        if (file)
            file->Calc();
    }
    return true;
}

}  // namespace qv::tools::editing
